// A scripted run of the program (--dialogs=yes|no): a question of several choices is
// written to standard error with its choices and gets the first (yes) or the last (no).
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/qt/OutsideWorld.h"

namespace {

TEST(ScriptedWorld, ChoiceQuestionsGetTheFirstOrTheLastChoice)
{
    const std::vector<std::string> choices = {codepage::msg("更新這些項目"), codepage::msg("全部新增"),
                                              codepage::msg("取消")};
    const std::pair<bool, std::size_t> cases[] = {{true, 0}, {false, 2}};
    for (const auto& [answer, expected] : cases) {
        InstalledWorld<ScriptedOutsideWorld> world(answer);
        testing::internal::CaptureStderr();
        const std::size_t chosen = outsideWorld().askChoice(codepage::msg("2 個條碼已存在:"), choices, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "question: 2 個條碼已存在: 更新這些項目 / 全部新增 / 取消\n");
        EXPECT_EQ(chosen, expected) << answer;
    }
}

} // namespace
