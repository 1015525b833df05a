// The program's own entry point, wWinMain, run as a process under Wine with a stand-in engine
// (palvo_web_standin.exe): arguments, window, exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The + 1 keeps the separator at the end of the folder. With no separator in the path, npos + 1
// wraps to 0 and the bare name is returned.
std::wstring besideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// Runs the program with `arguments` appended to its quoted path; its exit code.
DWORD runProgram(const std::wstring& arguments) {
    // Held in a string of its own because CreateProcessW may write into the command line it is
    // given.
    std::wstring line = L"\"" + besideThisProgram(L"palvo_web_standin.exe") + L"\" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    // The null environment lets the child inherit this process's variables, which is how the
    // settings made by the fixture reach it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, 60000);
    // A program that could not start, or whose code cannot be read, gives this value, which no
    // test expects. One still running after the wait gives STILL_ACTIVE (259).
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// A file that cannot be opened reads as the empty text.
std::string readFile(const std::wstring& path) {
    std::ifstream file{std::filesystem::path(path)};
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // Passing 0 makes the system choose an unused name and create the file empty, so an empty
        // report means that nothing was written.
        GetTempFileNameW(folder, L"plv", 0, reportPath_);
        SetEnvironmentVariableW(L"PALVO_STANDIN_REPORT", reportPath_);
        // Removes the variable, so the failure one test asks for does not carry over to the next.
        SetEnvironmentVariableW(L"PALVO_STANDIN_ENGINE", nullptr);
    }
    void TearDown() override { DeleteFileW(reportPath_); }

    wchar_t reportPath_[MAX_PATH] = {};
};

TEST_F(Program, ShowsTheWindowHandsTheArgumentsOnAndEndsWithCode0WhenClosed) {
    EXPECT_EQ(runProgram(L"--first \"two words \u0219\""), 0u);
    EXPECT_EQ(readFile(reportPath_),
              "title=Palvo Admin\n"
              "visible=1\n"
              "library=data/app.so\n"
              "arg=--first\n"
              "arg=two words \xC8\x99\n");
}

TEST_F(Program, EndsWithCode1WhenTheEngineCannotCreateItsView) {
    SetEnvironmentVariableW(L"PALVO_STANDIN_ENGINE", L"fail");
    EXPECT_EQ(runProgram(L""), 1u);
    EXPECT_EQ(readFile(reportPath_), "") << "the engine never ran";
}

}  // namespace
