// The narration through the game's own rules: a real attack with forced dice
// whose natural 20 takes the defender below 0, the blow the screen is
// cleared on before anyone sees its damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/attack.h"
#include "test_combat_rig.h"

namespace zem {
namespace {

using test::CombatRig;
using test::rolls;

std::vector<std::string> logLines(const MessageLog& log) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < log.size(); ++i) {
        lines.push_back((log.line(i).kind == LineKind::Narrated ? "* " : "") + log.line(i).text);
    }
    return lines;
}

TEST(NarratedBattle, TheKillingBlowIsInTheLogThoughTheScreenNeverShowedIt) {
    CombatRig rig;
    test::giveTwoFighters(rig.game);
    rig.game.keepLog();
    rig.game.unwatch();  // the game's own narration, not the rig's count
    rig.game.fighter(1).classId = 1;
    rig.game.fighter(1).missileWeapon = 1;
    rig.game.state.classItems[1][1].itemName = "Longbow";
    rig.game.fighter(2).hp = 3;
    rig.game.state.equipped[1][2] = EquippedWeapon{0, 6, 0, 4, 3, 0, 1};
    // A natural 20: damage 5, replaced by the critical 3 x 4; then the experience draw.
    rig.random.thenEach({rolls(20, 0, 20), rolls(5, 0, 6), rolls(4, 0, 4), 0.5});
    rig.keys.press("y").press("x");
    resolveAttack(rig.game);
    rig.game.log.takeOpenRows();

    for (const test::Snapshot& shown : rig.display.shown) {
        EXPECT_EQ(std::ranges::count(shown, std::string("Hits - 12")), 0) << "the screen showed the blow";
    }
    const std::vector<std::string> lines = logLines(rig.game.log);
    const auto at = [&](const std::string& line) {
        return std::ranges::find(lines, line) - lines.begin();
    };
    const auto blow = at("Hits - 12");
    const auto critical = at("* Conan's Longbow hits Thog for 12, a critical");
    const auto fall = at("* Thog falls to -9 from Conan's Longbow, a critical; Conan wins");
    const auto result = at("Player 1 Wins");
    const auto end = static_cast<long>(lines.size());
    ASSERT_LT(blow, end) << ::testing::PrintToString(lines);
    ASSERT_LT(critical, end) << ::testing::PrintToString(lines);
    ASSERT_LT(fall, end) << ::testing::PrintToString(lines);
    EXPECT_LT(at("Conan ToHit 12 - 20"), blow);
    EXPECT_LT(fall, result) << "how the battle ended comes before its result";
    EXPECT_LT(at("* Thog loses 12 HP to Conan's Longbow, a critical (now -9)"), fall);
    EXPECT_LT(at("2P game - no Exp earned"), end);
}

}  // namespace
}  // namespace zem
