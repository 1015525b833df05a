/*
 * Tests the Secret Service credential store against a working keyring, a keyring that refuses, and
 * no session bus at all. The program plays two roles, told apart by an environment variable: as
 * launcher it starts itself again inside a private session, and as child it runs the suites that
 * talk to the keyring. Each test skips itself in the wrong role, and the launcher judges the child
 * by its exit code and by gtest's printed summary. Order matters in the launcher process: the
 * library loading test comes before other credential calls, and the test that changes the bus
 * address comes last.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "platform/secure_storage/credential_blob.h"
#include "platform/secure_storage/secret_service_store.h"
#include "tests/support/private_keyring_session.h"
#include "tests/support/test_support.h"

namespace {

using palvo::test::await;

// The tests of suite InSecretService need a Secret Service of their own: the launcher test runs this
// program again inside a private D-Bus session with a freshly unlocked keyring in a temporary home.
constexpr char kSessionFlag[] = "PALVO_TEST_PRIVATE_SECRET_SERVICE";
const QString kTarget = QStringLiteral("_palvo.desktop.user.account.refresh.token");
// The second token holds U+1F600, a surrogate pair in UTF-16, and U+0219, so text beyond ASCII
// passes through the store too. The launcher also searches the child's output for both tokens.
const QString kTokens[] = {QStringLiteral("rt-Plain-8f3a9c-token"),
                           QString::fromUtf8("rt-\xF0\x9F\x98\x80-\xC8\x99-astral")};

// Only the presence of the variable counts, not its value.
bool insidePrivateSession() { return qEnvironmentVariableIsSet(kSessionFlag); }

// First in this program: nothing before it has asked for a credential.
TEST(SecretServiceStore, BindsLibsecretOnlyWhenFirstAsked) {
    if (insidePrivateSession()) GTEST_SKIP() << "runs in the launcher";
    // Without this check the later one would also pass if the library had been loaded from the
    // start.
    EXPECT_FALSE(palvo::test::libraryIsLoaded("libsecret"));
    palvo::secretServiceIsPresent();
    EXPECT_TRUE(palvo::test::libraryIsLoaded("libsecret"));
}

TEST(SecretServiceStore, PassesAgainstARealSecretService) {
    if (insidePrivateSession()) GTEST_SKIP() << "this is the launcher";
    palvo::test::PrivateKeyringSession session;
    // Has to be set before the start: a child without the flag would take itself for the launcher
    // and skip the suite.
    session.environment().insert(kSessionFlag, "1");
    QProcess child;
    // With both channels merged, one readAll covers stdout and stderr, so the token search below
    // sees both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The program path travels as an argument and is read back as "$0", so spaces or quotes in it
    // need no escaping. exec puts the test program in the shell's place.
    session.start(child, "exec \"$0\" --gtest_filter='InSecretService.*'\n", {QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the private session did not finish";
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, since a run in which every test skipped also ends with 0. The
    // number has to follow the count of tests in InSecretService.
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << output.toStdString();
    for (const auto& token : kTokens) EXPECT_FALSE(output.contains(token)) << "a token reached the output";
}

TEST(InSecretService, StoresTextsAndReadsThemBackUnchanged) {
    if (!insidePrivateSession()) GTEST_SKIP() << "runs inside the private session";
    // Holds only while the keyring is fresh, so this test must run before the others that write
    // kTarget. gtest keeps the order of definition unless told to shuffle.
    EXPECT_EQ(await(palvo::readSecretServiceCredential(kTarget)), std::nullopt);

    // The second write of each pair replaces the first item rather than adding another.
    for (const QString& text : {kTokens[0], kTokens[1], QString(), kTokens[0]}) {
        // The trace carries the length alone, because the text may be a token and would show up in
        // the output on a failure.
        SCOPED_TRACE(text.size());
        await(palvo::writeSecretServiceCredential(kTarget, palvo::credentialBlobFromText(text)));
        const auto blob = await(palvo::readSecretServiceCredential(kTarget));
        // The empty text is stored as its two-byte terminator, so even then a blob comes back and
        // not nullopt.
        ASSERT_TRUE(blob.has_value());
        EXPECT_EQ(*blob, palvo::credentialBlobFromText(text));
        // Compared inside EXPECT_TRUE so that a mismatch does not print the token.
        EXPECT_TRUE(palvo::textFromCredentialBlob(*blob) == text);
    }
    EXPECT_EQ(await(palvo::readSecretServiceCredential(QStringLiteral("some.other.target"))), std::nullopt);
}

TEST(InSecretService, KeepsABlobWithAnOddByteCountAsWritten) {
    if (!insidePrivateSession()) GTEST_SKIP() << "runs inside the private session";
    // The length is given because the literal contains zero bytes, at which a length-less
    // constructor would stop.
    const QByteArray odd("o\0k\0\x41", 5);
    await(palvo::writeSecretServiceCredential(kTarget, odd));
    const auto blob = await(palvo::readSecretServiceCredential(kTarget));
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(*blob, odd);
    EXPECT_EQ(palvo::textFromCredentialBlob(*blob), QStringLiteral("ok"));
}

// The keyring refuses: its collection locked (an unlock prompt dismissed), or no keyring at all yet
// (the prompt that creates one dismissed). Without a display, the prompts end as dismissed at once.
constexpr char kRefusalFlag[] = "PALVO_TEST_KEYRING_REFUSAL";
// Each call lists object path, method and arguments for dbus-send. The child splits it at spaces,
// so no single part may contain one.
const char* const kRefusals[][2] = {
    {"locked", "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
               "array:objpath:/org/freedesktop/secrets/collection/login"},
    {"no keyring yet", "/org/freedesktop/secrets/collection/login org.freedesktop.Secret.Collection.Delete"},
};

TEST(SecretServiceStore, AKeyringThatRefusesIsToldApartFromAFailure) {
    if (insidePrivateSession()) GTEST_SKIP() << "this is the launcher";
    for (const auto& [name, call] : kRefusals) {
        SCOPED_TRACE(name);
        // Each refusal gets a session of its own, so a locked or deleted collection does not carry
        // over to the next round.
        palvo::test::PrivateKeyringSession session;
        session.environment().insert(kSessionFlag, "1");
        session.environment().insert(kRefusalFlag, call);
        session.environment().remove("DISPLAY");
        session.environment().remove("WAYLAND_DISPLAY");
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        session.start(child, "exec \"$0\" --gtest_filter='InRefusingSecretService.*'\n",
                      {QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(120000)) << "the private session did not finish";
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    }
}

TEST(InRefusingSecretService, RefusesTheWriteAndReadsNothing) {
    if (!insidePrivateSession()) GTEST_SKIP() << "runs inside the private session";
    // Stored while the keyring still accepts, so that an item exists before the refusal starts.
    await(palvo::writeSecretServiceCredential(kTarget, palvo::credentialBlobFromText(kTokens[0])));
    const QStringList call = qEnvironmentVariable(kRefusalFlag).split(' ');
    ASSERT_EQ(QProcess::execute("dbus-send", QStringList{"--session", "--print-reply", "--dest=org.freedesktop.secrets"} + call), 0);
    try {
        // Only SecretServiceRefused is caught below. Any other exception type leaves the test body
        // and gtest reports it as a failure, which is how a refusal is told apart.
        await(palvo::writeSecretServiceCredential(kTarget, palvo::credentialBlobFromText(kTokens[1])));
        FAIL() << "the write reported success";
    } catch (const palvo::SecretServiceRefused& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Storing the credential in the Secret Service failed: "))
            << error.what();
    }
    // Reading does not throw in this state: the credential written at the start is simply reported
    // as absent.
    EXPECT_EQ(await(palvo::readSecretServiceCredential(kTarget)), std::nullopt);
}

// Stays last in the file, because the bus address it sets remains for the rest of the process.
TEST(SecretServiceStore, WithoutASecretServiceWritesFailAtOnceAndReadsGiveNone) {
    if (insidePrivateSession()) GTEST_SKIP() << "needs a process without a session bus";
    // Nothing in this process has used the session bus yet, so GDBus takes this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/palvo-no-session-bus");
    try {
        await(palvo::writeSecretServiceCredential(kTarget, palvo::credentialBlobFromText(kTokens[0])));
        FAIL() << "the write reported success";
    } catch (const palvo::SecretServiceMissing& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.startsWith("Storing the credential in the Secret Service failed: ")) << error.what();
        // The error text may reach logs or the screen, so it must not carry the credential.
        EXPECT_FALSE(message.contains(kTokens[0]));
    }
    EXPECT_EQ(await(palvo::readSecretServiceCredential(kTarget)), std::nullopt);
}

}  // namespace
