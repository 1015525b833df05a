#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QCoroTask>

namespace palvo {

// Awaits tasks that were started together (QCoro tasks run from their creation), each to its end,
// and then gives their results in the given order. When some failed, the first failure (in the
// given order) is rethrown after all have ended.
template <class T>
QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks) {
    std::vector<std::optional<T>> results(tasks.size());
    std::exception_ptr firstError;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        try {
            results[i].emplace(co_await std::move(tasks[i]));
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
    std::vector<T> values;
    values.reserve(results.size());
    for (auto& r : results) values.push_back(std::move(*r));
    co_return values;
}

QCoro::Task<void> whenAll(std::vector<QCoro::Task<void>> tasks);

template <class... Tasks>
    requires(std::is_same_v<std::remove_cvref_t<Tasks>, QCoro::Task<void>> && ...)
QCoro::Task<void> whenAll(Tasks&&... tasks) {
    std::vector<QCoro::Task<void>> list;
    (list.push_back(std::move(tasks)), ...);
    return whenAll(std::move(list));
}

// Lets a started task run on by itself. If it fails, its error goes to the error presenter, with
// `context` (say, the operation's name) in front of the message.
void runDetached(QCoro::Task<void> task, const QString& context = {});

// Where errors of detached tasks go. The default prints "[ERROR] <context>: <what>" to stderr, in
// every build. Null restores the default.
void setErrorPresenter(std::function<void(const QString& message)> presenter);
void presentError(const QString& message);
// The readable text of an exception (what() of std::exception, else a fixed text).
QString describeError(const std::exception_ptr& error);

}  // namespace palvo
