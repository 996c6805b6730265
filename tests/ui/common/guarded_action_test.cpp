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

} // namespace
