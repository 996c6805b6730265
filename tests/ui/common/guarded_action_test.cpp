/*
 * Checks RunAction and RunActionShowingEveryFailure, which run a body under a location code,
 * return whether it finished, and report some failures to the person with a caller-given prefix.
 * Every case captures messages through RecordingMessages and compares them as "title|text"
 * strings.
 */
#include "ui/common/guarded_action.h"

#include "core/app_error.h"
#include "tests/support/recording_messages.h"

#include <gtest/gtest.h>

namespace {

struct ActionCase {
    const char *name;
    std::function<void()> body;
    bool done;
    QStringList shown; // "title|text"
};

// Makes gtest print a case by its name, since the std::function member has no printer of its own.
void PrintTo(const ActionCase &c, std::ostream *os)
{
    *os << c.name;
}

class RunActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(RunActionTest, TheFailureOfAnActionIsShownToThePerson)
{
    RecordingMessages recorded;
    EXPECT_EQ(RunAction("009001000", QStringLiteral("Nicht gespeichert:"), GetParam().body), GetParam().done);
    QStringList shown;
    for (const RecordingMessages::Shown &message : recorded.shown)
        shown << message.title + QLatin1Char('|') + message.text;
    EXPECT_EQ(shown, GetParam().shown);
}

// A Database error shows the caller's prefix, a CRLF and then the message. AccessDenied shows only
// its message. A General error shows nothing, and every failure returns false.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunActionTest,
    ::testing::Values(
        ActionCase{"done", [] {}, true, {}},
        ActionCase{"database refusal",
                   [] { throw AppError(AppError::Kind::Database, QStringLiteral("Duplicate entry")); }, false,
                   {QStringLiteral("Fehler:|Nicht gespeichert:\r\nDuplicate entry")}},
        ActionCase{"no right",
                   [] { throw AppError(AppError::Kind::AccessDenied, QStringLiteral("Sie haben keine Berechtigung.")); },
                   false, {QStringLiteral("Fehler:|Sie haben keine Berechtigung.")}},
        ActionCase{"internal error: only recorded", [] { throw AppError(AppError::Kind::General, QStringLiteral("x")); },
                   false, {}}),
    [](const auto &info) { return std::to_string(info.index); });

// An action whose services explain their refusals shows those too.
TEST(RunActionShowingEveryFailureTest, ShowsTheServicesOwnMessages)
{
    // Unlike RunAction, General and Conversion errors are shown too, with their message alone;
    // only Database errors get the prefix.
    const struct {
        AppError::Kind kind;
        const char *shown;
    } cases[] = {
        {AppError::Kind::General, "Fehler:|Der Mitarbeiter \"x\" konnte nicht angelegt werden."},
        {AppError::Kind::Conversion, "Fehler:|Der Mitarbeiter \"x\" konnte nicht angelegt werden."},
        {AppError::Kind::Database, "Fehler:|Nicht gespeichert:\r\nDer Mitarbeiter \"x\" konnte nicht angelegt werden."},
    };
    for (const auto &c : cases) {
        RecordingMessages recorded;
        EXPECT_FALSE(RunActionShowingEveryFailure("009001000", QStringLiteral("Nicht gespeichert:"), [&] {
            throw AppError(c.kind, QStringLiteral("Der Mitarbeiter \"x\" konnte nicht angelegt werden."));
        }));
        ASSERT_EQ(recorded.shown.size(), 1);
        EXPECT_EQ(recorded.shown[0].title + QLatin1Char('|') + recorded.shown[0].text, QString::fromUtf8(c.shown));
    }
    RecordingMessages recorded;
    // A body that finishes returns true and shows nothing.
    EXPECT_TRUE(RunActionShowingEveryFailure("009001000", QStringLiteral("Nicht gespeichert:"), [] {}));
    EXPECT_TRUE(recorded.shown.isEmpty());
}

} // namespace
