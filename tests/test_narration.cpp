// The narration: each kind of battle event told once as a line of the log,
// from the event alone (nothing is read from the screen).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/messages.h"
#include "core/records/battle_events.h"
#include "harness/headless.h"

namespace zem {
namespace {

using test::HeadlessGame;

// Ann (player 1) carries a Battle Axe and a Sling; the computer a Dagger.
void arm(Game& game) {
    // Both tables are indexed by class and then by position, so a fighter's classId and weapon
    // numbers together pick a name: player 1 has class 1 and melee weapon 2, which reads
    // classItems[1][2], the Battle Axe. Her missile weapon sits at position 1, so a narration that
    // mixed up the two weapons would print the wrong name.
    GameState& s = game.state;
    game.nameOf(1) = "Ann";
    game.nameOf(2) = "Computer";
    s.classItems[1][1].itemName = "Sling";
    s.classItems[1][2].itemName = "Battle Axe";
    s.classItems[2][1].itemName = "Dagger";
    game.fighter(1).classId = 1;
    game.fighter(1).meleeWeapon = 2;
    game.fighter(1).missileWeapon = 1;
    game.fighter(2).classId = 2;
    game.fighter(2).meleeWeapon = 1;
}

// Gives only the newest line, so a case that tells several events checks the line of the last one
// that wrote something. The prefix is part of the comparison: a line that came from the screen
// reads "shown: " and cannot pass for a narrated one.
std::string lastLine(const Game& game) {
    const MessageLog& log = game.log;
    // An empty log has no last line, and size() - 1 would not be a valid index. The fixed text
    // also lets a case expect silence.
    if (log.size() == 0) return "(nothing)";
    const LogLine& line = log.line(log.size() - 1);
    return (line.kind == LineKind::Narrated ? "* " : "shown: ") + line.text;
}

// Builds the change for the fighter who is hit: `applied` is positive for a loss and `now` is what
// remains after it. weaponBlow(2, 36, -8, true) reads as Computer losing 36 and standing at -8.
PointChange weaponBlow(Int who, Int applied, Int now, bool critical) {
    // A weapon has no spell, so Spell::Exit fills that place. The roll is kept in step with the
    // flag: 20 for a critical, 15 otherwise.
    PointCause cause{Cause::Weapon, Spell::Exit, 1, static_cast<Int>(critical ? 20 : 15), critical};
    return {who, Points::Hit, applied, now, cause};
}

TEST(Narration, EachKindOfEventIsOneLine) {
    const struct {
        const char* what;
        // Takes the whole observer, not a single event, because some lines depend on what was told
        // before them.
        std::function<void(BattleObserver&)> tell;
        std::string line;
    } cases[] = {
        {"a lost turn", [](BattleObserver& o) { o.turnLost(2); }, "* Computer loses the turn to Stop"},
        {"a critical swing",
         [](BattleObserver& o) { o.swung({1, 1, 20, 12, 36, true}); },
         "* Ann's Battle Axe hits Computer for 36, a critical"},
        {"a swing of the missile weapon",
         [](BattleObserver& o) { o.swung({1, 2, 20, 12, 3, true}); },
         "* Ann's Sling hits Computer for 3, a critical"},
        {"a hit without a critical is on the screen", [](BattleObserver& o) { o.swung({1, 1, 14, 12, 5, false}); },
         "(nothing)"},
        {"a miss says nothing the screen does not", [](BattleObserver& o) { o.swung({2, 1, 3, 12, 0, false}); },
         "(nothing)"},
        {"a spell chosen", [](BattleObserver& o) { o.spellChosen(2, Spell::Wind); }, "* Computer chooses Wind"},
        {"the menu left is on the screen", [](BattleObserver& o) { o.spellChosen(1, Spell::Exit); }, "(nothing)"},
        {"the roll's outcome is on the screen",
         [](BattleObserver& o) { o.spellCast(1, Spell::BallOfFire, CastResult::Saved); }, "(nothing)"},
        {"a reflection", [](BattleObserver& o) { o.spellReflected(1, Spell::Stop); },
         "* Ann turns Stop back on Computer"},
        {"the rounds paid", [](BattleObserver& o) { o.roundsPaid(1, Spell::Evade, 3); },
         "* Ann pays for 3 rounds of Evade"},
        {"one round paid", [](BattleObserver& o) { o.roundsPaid(2, Spell::Shield, 1); },
         "* Computer pays for 1 round of Shield"},
        {"a weapon's damage",
         [](BattleObserver& o) {
             // The swing writes a line of its own first; the damage line then becomes the last
             // one, and that is the one compared.
             o.swung({1, 1, 20, 12, 36, true});
             o.pointsChanged(weaponBlow(2, 36, -8, true));
         },
         "* Computer loses 36 HP to Ann's Battle Axe, a critical (now -8)"},
        {"a spell's cost",
         [](BattleObserver& o) {
             // The payer is the caster here, and Points::Spell turns the wording into "pays 7 SP"
             // where a hit point loss would read "loses".
             o.spellChosen(1, Spell::BallOfFire);
             o.pointsChanged({1, Points::Spell, 7, 3, PointCause::ofSpell(Spell::BallOfFire)});
         },
         "* Ann pays 7 SP for Ball Of Fire (now 3)"},
        {"a spell's damage",
         [](BattleObserver& o) {
             // The cause made by ofSpell is given the spell but no caster. The change names player
             // 2, so "Ann's" has to come from the choice told just before it.
             o.spellChosen(1, Spell::BallOfFire);
             o.pointsChanged({2, Points::Hit, 12, 10, PointCause::ofSpell(Spell::BallOfFire)});
         },
         "* Computer loses 12 HP to Ann's Ball Of Fire (now 10)"},
        {"a spell's damage, its caster known from the cast",
         [](BattleObserver& o) {
             // No choice is told here, so the cast alone must supply the caster. It writes no line
             // itself.
             o.spellCast(2, Spell::Bolt, CastResult::Perfect);
             o.pointsChanged({1, Points::Hit, 10, 5, PointCause::ofSpell(Spell::Bolt)});
         },
         "* Ann loses 10 HP to Computer's Bolt (now 5)"},
        {"a spell's gain for its caster",
         [](BattleObserver& o) {
             // A negative amount is a gain: -3 is told as "gains 3 HP", and 12 is the total after
             // it.
             o.spellChosen(1, Spell::Drain);
             o.pointsChanged({1, Points::Hit, -3, 12, PointCause::ofSpell(Spell::Drain)});
         },
         "* Ann gains 3 HP from Drain (now 12)"},
        {"a lasting effect's damage",
         [](BattleObserver& o) {
             // No spell is chosen or cast first, so the line names the effect without an owner.
             o.pointsChanged({1, Points::Hit, 4, 9, PointCause::ofEffect(Spell::MagicFlares)});
         },
         "* Ann loses 4 HP to Magic Flares (now 9)"},
        {"no change at all says nothing",
         [](BattleObserver& o) { o.pointsChanged({1, Points::Hit, 0, 9, PointCause::ofEffect(Spell::FireWall)}); },
         "(nothing)"},
        {"an effect set", [](BattleObserver& o) { o.effectSet({2, Spell::Slow, 2, 3}); },
         "* Slow on Computer for 2 rounds, strength 3"},
        {"a charge set", [](BattleObserver& o) { o.effectSet({2, Spell::ChainLightning, 5, 0}); },
         "* Chain Lightning on Computer, a charge of 5"},
        {"an effect acting", [](BattleObserver& o) { o.effectActed({1, Spell::Wind, Value::ToHit, 20}); },
         "* Ann's to-hit is 20 this turn (Wind)"},
        {"an effect acting on a saving value",
         [](BattleObserver& o) { o.effectActed({2, Spell::Shield, Value::ToSave, 9}); },
         "* Computer's to-save is 9 this turn (Shield)"},
        {"a lasting effect's damage",
         [](BattleObserver& o) { o.effectActed({1, Spell::MagicFlares, Value::Damage, 4}); },
         "* Magic Flares burns Ann for 4"},
        {"an effect ending", [](BattleObserver& o) { o.effectEnded(1, Spell::Wind); }, "* Wind on Ann has run out"},
        {"the killing blow",
         [](BattleObserver& o) {
             // The closing line joins two sources: the weapon and the critical come from the blow
             // told before, the winner and the final hit points from battleEnded, whose last two
             // numbers are player 1's and player 2's points (5 and -8).
             o.swung({1, 1, 20, 12, 36, true});
             o.pointsChanged(weaponBlow(2, 36, -8, true));
             o.battleEnded({1, BattleEnding::FellBelowZero, 5, -8});
         },
         "* Computer falls to -8 from Ann's Battle Axe, a critical; Ann wins"},
        {"a fall to a spell",
         [](BattleObserver& o) {
             // The same with the sides swapped: player 1's -2 now comes first in battleEnded, and
             // the caster is known from the choice.
             o.spellChosen(2, Spell::Bolt);
             o.pointsChanged({1, Points::Hit, 7, -2, PointCause::ofSpell(Spell::Bolt)});
             o.battleEnded({2, BattleEnding::FellBelowZero, -2, 11});
         },
         "* Ann falls to -2 from Computer's Bolt; Computer wins"},
        {"a turn ended at 0", [](BattleObserver& o) { o.battleEnded({1, BattleEnding::EndedTurnAtZero, 5, 0}); },
         "* Computer ends the turn at 0 HP; Ann wins"},
        {"End Game", [](BattleObserver& o) { o.battleEnded({0, BattleEnding::EndGame, 5, 7}); },
         "* The battle is ended from the Options, without a winner"},
        {"experience earned", [](BattleObserver& o) { o.experienceChanged(1, 45); }, "* Ann gains 45 experience"},
        {"experience lost", [](BattleObserver& o) { o.experienceChanged(1, -20); }, "* Ann loses 20 experience"},
        {"a level", [](BattleObserver& o) { o.levelGained(1, 3); }, "* Ann reaches level 3"},
    };
    for (const auto& c : cases) {
        // A new game for each case, so that a caster or blow remembered from one case cannot
        // colour the line of the next.
        HeadlessGame h;
        h.game.keepLog();
        // Names and weapons are filled in after keepLog, so the narration has to look them up when
        // an event is told.
        arm(h.game);
        c.tell(h.game.events());
        EXPECT_EQ(lastLine(h.game), c.line) << c.what;
    }
}

// A fighter without a name (a slot left empty) and a weapon position the
// class does not hold still read as a line, never out of the tables.
TEST(Narration, NamesAndWeaponsItCannotFindReadPlainly) {
    HeadlessGame h;
    h.game.keepLog();
    h.game.fighter(1).classId = 1;
    // Far beyond the positions filled for any class here; the line must fall back to "melee
    // weapon". Both names are left unset, which gives "Player 1" and "Player 2".
    h.game.fighter(1).meleeWeapon = 300;
    // The swing has to be a critical, since an ordinary hit is not narrated and would leave
    // nothing to compare.
    h.game.events().swung({1, 1, 20, 12, 6, true});
    EXPECT_EQ(lastLine(h.game), "* Player 1's melee weapon hits Player 2 for 6, a critical");
}

// The narration is the game's own observer once the log is kept; someone
// else watching takes its place, and unwatching gives it back.
TEST(Narration, IsTheGamesOwnObserverOnceTheLogIsKept) {
    HeadlessGame h;
    arm(h.game);
    // Told before keepLog, so neither this event nor the printed line below may reach the log.
    h.game.events().levelGained(1, 2);
    clearMessages(h.game);
    printLine(h.game, "a line");
    EXPECT_EQ(h.game.log.size(), 0u) << "a game that keeps no log pays nothing for one";
    h.game.keepLog();
    // The base observer used as it is writes nothing, so the log stays empty while it watches.
    BattleObserver quiet;
    h.game.watch(quiet);
    h.game.events().levelGained(1, 2);
    // Still zero: the event went to `quiet` alone, and keepLog did not bring back what happened
    // before it.
    EXPECT_EQ(h.game.log.size(), 0u);
    h.game.unwatch();
    h.game.events().levelGained(1, 2);
    // The same event as the two before it, now narrated, which shows that unwatch restored the
    // narration and not a silent observer.
    EXPECT_EQ(lastLine(h.game), "* Ann reaches level 2");
}

}  // namespace
}  // namespace zem
