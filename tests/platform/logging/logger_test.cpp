/*
 * Captures log output through a replaceable sink and checks how secrets are masked. The sink is
 * shared by all loggers, so each test that sets one puts nullptr back before it ends; otherwise
 * later log calls would reach a lambda whose captured list is gone.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/logging/logger.h"

using namespace palvo;

TEST(Logger, PrintsLevelAndMessageOnlyInDevelopmentBuilds) {
    QStringList lines;
    Logger::setSink([&](const QString& line) { lines << line; });
    Logger plain;
    Logger named("InitialRoute");
    plain.info("hello");
    plain.error("bad");
    named.debug("went to /dashboard");
    Logger::setSink(nullptr);
#ifdef PALVO_DEVELOPMENT
    EXPECT_TRUE(Logger::enabled());
    EXPECT_EQ(lines, (QStringList{"[INFO] hello", "[ERROR] bad", "[DEBUG] InitialRoute: went to /dashboard"}));
#else
    EXPECT_FALSE(Logger::enabled());
    EXPECT_TRUE(lines.isEmpty());
#endif
}

TEST(Logger, MaskSecret) {
    struct Case {
        QString secret, masked;
    };
    // The 11-character token is hidden completely, while the 28-character one keeps its first four
    // characters, so the length decides whether a prefix is shown.
    const Case cases[] = {
        {"", ""},
        {"abc", "***"},
        {"short-token", "***"},
        {"eyJhbGciOiJSUzI1NiJ9.payload", "eyJh***"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskSecret(c.secret), c.masked) << c.secret.toStdString();
}

TEST(Logger, ASinkThatThrowsIsSwallowed) {
    Logger::setSink([](const QString&) { throw std::runtime_error("sink"); });
    EXPECT_NO_THROW(Logger().info("x"));
    Logger::setSink(nullptr);
}
