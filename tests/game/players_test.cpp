/*
 * Drives the two ships' input, firing, death and ammunition code through a test host whose clock
 * (host_->now) and key states are set by hand, so every timing rule is checked in whole 36 ms
 * frames. Each case starts from the fixture's reset: players reset, stamps at zero, the clock at
 * 100000 and the projectile tables cleared. InputFrame moves the clock and then polls and reads
 * the keys, and DrawFrame runs UpdatePlayers on a black target. A case calls these as the game's
 * loop would, and its expected arrays say on which frame each action lands.
 */
#include <tuple>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {
// Player 1: A D W S Space LCtrl; player 2: the arrows, Insert, Delete.
constexpr int32_t P1_LEFT = 30, P1_RIGHT = 32, P1_UP = 17, P1_DOWN = 31, P1_ATTACK = 57, P1_CHANGE = 29;
constexpr int32_t P2_LEFT = 203, P2_RIGHT = 205, P2_UP = 200, P2_DOWN = 208, P2_ATTACK = 210, P2_CHANGE = 211;
// At 36 ms a frame, 6, 9 and 3 frames (216, 324, 108 ms) are the first spans past the 200, 300 and
// 100 ms intervals the cases check.
constexpr int32_t FRAME_MS = 36;

using Shot = std::pair<int32_t, int32_t>;                        // x, y

class Players : public GameScreen {
 protected:
  void SetUp() override {
    GameScreen::SetUp();
    const int32_t keys[13] = {P1_LEFT, P1_RIGHT, P1_UP, P1_DOWN, P1_ATTACK, P1_CHANGE,
                              P2_LEFT, P2_RIGHT, P2_UP, P2_DOWN, P2_ATTACK, P2_CHANGE, 197};
    // Key table entries 1 to 13 get these codes in order; entry 0 is left as it was.
    for (int32_t i = 0; i < 13; ++i) keyTable[i + 1] = keys[i];
    // Frame k of each ship sheet is the green 4 * k, all over.
    for (int32_t sheet : {10, 11})
      MakeSprite(sheet, 100, 150, [](int32_t, int32_t y) { return Rgb{0, 4 * (y / 30 + 1), 0}; });
    // With zeroed shot stamps the first attack only stamps and then waits a full interval; cases
    // that want a shot at once set the stamp to 1.
    player1LastShotTime = player2LastShotTime = 0;
    player1LastChangeTime = player2LastChangeTime = 0;
    // Far enough above zero that a stamp set 1000 ms back, as in the weapon cases, stays positive.
    host_->now = 100000;
    ResetPlayers();
    ClearProjectiles();
    player1State = 1;
    player2State = 1;
  }
  // The clock moves before input is read, so a frame's actions are stamped with that frame's time.
  void InputFrame() {
    host_->now += FRAME_MS;
    PollKeyboard();
    ReadPlayerInput();
  }
  void Hold(std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) host_->SetKey(c, true);
  }
  void ReleaseAll() {
    // Every code from 0 to 255 is cleared, not only the ones a case held, since held keys outlive
    // a loop's pass.
    for (int32_t c = 0; c < 256; ++c) host_->SetKey(c, false);
  }
  // Ship frame shown with its top-left corner at (x, y), 0 when none.
  int32_t ShipFrame(int32_t x, int32_t y) const { return Pixel(x + 50, y + 15) >> 5; }
  // The target is cleared first, so the sampled pixel can only come from this frame's drawing and
  // a ship not drawn reads 0.
  int32_t DrawFrame() {
    FillTarget(0, 0, 0);
    UpdatePlayers();
    return ShipFrame(player1X, player1Y);
  }
  template <typename T>
  static std::vector<Shot> Shots(const T& xs, const T& ys, const T& dirs) {
    std::vector<Shot> s;
    // Index 0 is skipped and a slot counts only while its direction is nonzero.
    for (size_t i = 1; i < dirs.size(); ++i)
      if (dirs[i] != 0) s.emplace_back(xs[i], ys[i]);
    return s;
  }
};

TEST_F(Players, SixPixelStepsReachTheirLimits) {
  struct Case {
    int32_t key;
    int32_t* value;
    int32_t expected;
  };
  // Player 1 starts at 100 and steps 6 px a frame: 100 - 17*6 = -2, 100 + 98*6 = 688, 100 + 63*6 =
  // 478.
  const std::vector<Case> cases = {
      {P1_LEFT, &player1X, -2}, {P1_RIGHT, &player1X, 688}, {P1_UP, &player1Y, -2}, {P1_DOWN, &player1Y, 478},
      {P2_LEFT, &player2X, -4}, {P2_RIGHT, &player2X, 686}, {P2_UP, &player2Y, -4}, {P2_DOWN, &player2Y, 476},
  };
  for (const Case& c : cases) {
    ResetPlayers();
    ReleaseAll();
    Hold({c.key});
    // 200 frames are more than the 98 steps of the longest run, so every key ends pinned at its
    // limit.
    for (int32_t f = 0; f < 200; ++f) InputFrame();
    EXPECT_EQ(*c.value, c.expected) << "key " << c.key;
  }
}

TEST_F(Players, UpWinsOverDownAndLeftOverRightAlsoAtTheEdge) {
  Hold({P1_UP, P1_DOWN, P1_LEFT, P1_RIGHT});
  InputFrame();
  // With all four held, one frame makes one step up and one left (100 - 6 = 94).
  EXPECT_EQ(player1X, 94);
  EXPECT_EQ(player1Y, 94);
  for (int32_t f = 0; f < 100; ++f) InputFrame();
  // 17 steps reach -2 on both axes, where the ship stays though the opposite keys are still held.
  EXPECT_EQ(player1X, -2);
  EXPECT_EQ(player1Y, -2);

  ReleaseAll();
  Hold({P1_UP, P1_RIGHT});  // diagonal: one step each way in one frame
  InputFrame();
  // Right moves x from -2 to 4 while the held up key leaves y pinned at -2.
  EXPECT_EQ(player1X, 4);
  EXPECT_EQ(player1Y, -2);
}

TEST_F(Players, HeldChangeStepsAtOnceThenAfterMoreThan200MsSkippingWeaponsNotOwned) {
  ownedWeapons[1][3] = 1;
  ownedWeapons[1][7] = 1;
  Hold({P1_CHANGE});
  std::vector<int32_t> weapons;
  // Frame 1 changes at once from weapon 1 to 3; frames 2 to 6 come at most 180 ms later and change
  // nothing; frame 7 at 216 ms moves to 7; frame 13 wraps back to 1, skipping every weapon not
  // owned.
  for (int32_t f = 0; f < 13; ++f) {
    InputFrame();
    weapons.push_back(player1Weapon);
  }
  // 6 frames of 36 ms are the first span above 200 ms.
  EXPECT_EQ(weapons, (std::vector<int32_t>{3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 1}));
  EXPECT_EQ(player1LastChangeTime, static_cast<int32_t>(host_->now));
  EXPECT_EQ(player2Weapon, 1);
}

TEST_F(Players, ChangeWithOnlyTheFirstWeaponStaysAndStampsTheTime) {
  Hold({P2_CHANGE});
  InputFrame();
  EXPECT_EQ(player2Weapon, 1);
  EXPECT_EQ(player2LastChangeTime, static_cast<int32_t>(host_->now));
}

TEST_F(Players, ChangeAndAttackInOneFrameFireTheNewWeapon) {
  ownedWeapons[1][2] = 1;
  // A stamp of 1 rather than 0 lets the first frame fire at once.
  player1LastShotTime = 1;
  Hold({P1_CHANGE, P1_ATTACK});
  InputFrame();
  EXPECT_EQ(player1Weapon, 2);
  EXPECT_EQ(Bullets().size(), 3u);
  // From 200, weapon 2's volley costs 8.
  EXPECT_EQ(ammo[1][2], 192);
}

TEST_F(Players, FirstAttackOfTheFirstGameWaitsMoreThan300MsThenHeldAttackRepeats) {
  Hold({P1_ATTACK});
  std::vector<int32_t> fired;
  for (int32_t f = 1; f <= 20; ++f) {
    InputFrame();
    // The table is cleared after each frame so each shot is counted on its own frame.
    if (bulletDir[1] != 0) fired.push_back(f);
    bulletDir.fill(0);
  }
  // Stamped in frame 1; 9 frames of 36 ms are the first span above 300 ms.
  EXPECT_EQ(fired, (std::vector<int32_t>{10, 19}));

  // A later game keeps the old stamp and may fire in its first frame.
  ResetPlayers();
  // Frame 19's stamp is now more than 5000 ms back, far past 300 ms, so the first frame after the
  // reset fires.
  host_->now += 5000;
  InputFrame();
  EXPECT_EQ(bulletDir[1], 1);
}

// Whole frames never land on the interval itself: here the clock does, then
// stands one millisecond past it.
TEST_F(Players, HeldKeysActOnlyWhenMoreThanTheirIntervalHasPassed) {
  struct Case {
    const char* key;
    int32_t code;
    int32_t* stamp;
    uint32_t interval;
    std::function<bool()> acted;
  };
  const Case cases[] = {
      {"change", P1_CHANGE, &player1LastChangeTime, 200, [] { return player1Weapon == 2; }},
      {"attack", P1_ATTACK, &player1LastShotTime, 300, [] { return bulletDir[1] != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ResetPlayers();
    ownedWeapons[1][2] = 1;
    ClearProjectiles();
    ReleaseAll();
    Hold({c.code});
    // The stamp is set to the current time and the clock is then put exactly at the interval and
    // one past it, without InputFrame's 36 ms step.
    const uint32_t last = host_->now;
    *c.stamp = static_cast<int32_t>(last);
    for (const uint32_t after : {c.interval, c.interval + 1}) {
      host_->now = last + after;
      PollKeyboard();
      ReadPlayerInput();
      const bool late = after > c.interval;
      EXPECT_EQ(c.acted(), late) << after << " ms after the last one";
      EXPECT_EQ(*c.stamp, static_cast<int32_t>(late ? host_->now : last)) << after << " ms after the last one";
    }
  }
}

TEST_F(Players, EachWeaponTestsItsAmmunitionTakesItsCostAndFiresItsShots) {
  struct Case {
    int32_t weapon;
    int32_t firesAt;  // the least ammunition that fires; one less does not
    int32_t cost;
    std::vector<Bullet> bullets;
    std::vector<Shot> missiles;
    std::vector<Shot> heavyShots;
    std::vector<Shot> beams;  // slot, x
    std::vector<int32_t> sounds;
  };
  const std::vector<Case> cases = {
      {1, 3, 3, {{165, 115, 0, 1}}, {}, {}, {}, {0}},
      {2, 8, 8, {{165, 115, -1, 1}, {165, 115, 0, 1}, {165, 115, 1, 1}}, {}, {}, {}, {0}},
      {3, 200, 200, {}, {}, {}, {{1, 165}}, {4}},
      {4, 26, 25, {}, {{165, 115}}, {}, {}, {5}},
      {5, 33, 32, {}, {}, {{150, 115}}, {}, {6}},
      {6, 21, 20,
       {{165, 115, -1, 1}, {165, 115, 0, 1}, {165, 115, 1, 1}, {165, 115, -2, 1}, {91, 110, 0, -1}, {165, 115, 2, 1}},
       {}, {}, {}, {7}},
      {7, 26, 25, {{165, 115, -1, 1}, {165, 115, 1, 1}, {190, 115, 0, 1}}, {{165, 115}}, {}, {}, {0, 5}},
  };
  // The attack key stays held through every weapon; each pass resets only projectiles, sounds,
  // weapon, stamp and that weapon's ammunition.
  Hold({P1_ATTACK});
  for (const Case& c : cases) {
    ClearProjectiles();
    host_->soundStarts.clear();
    player1Weapon = c.weapon;
    // Stamped 1000 ms back, both frames of a pass are past 300 ms; the failed first frame must
    // leave the stamp so the second may still fire.
    player1LastShotTime = static_cast<int32_t>(host_->now) - 1000;
    const int32_t stamp = player1LastShotTime;

    // Weapons 1 to 3 fire with exactly their cost, while 4 to 7 need one more than it.
    ammo[1][c.weapon] = c.firesAt - 1;
    InputFrame();
    EXPECT_EQ(ammo[1][c.weapon], c.firesAt - 1) << "weapon " << c.weapon;
    EXPECT_EQ(player1LastShotTime, stamp) << "weapon " << c.weapon;
    EXPECT_TRUE(Bullets().empty() && Sounds().empty() && beamState[1] == 0) << "weapon " << c.weapon;

    ammo[1][c.weapon] = c.firesAt;
    InputFrame();
    EXPECT_EQ(ammo[1][c.weapon], c.firesAt - c.cost) << "weapon " << c.weapon;
    EXPECT_EQ(player1LastShotTime, static_cast<int32_t>(host_->now)) << "weapon " << c.weapon;
    EXPECT_EQ(Bullets(), c.bullets) << "weapon " << c.weapon;
    EXPECT_EQ(Shots(missileX, missileY, missileDir), c.missiles) << "weapon " << c.weapon;
    EXPECT_EQ(Shots(heavyShotX, heavyShotY, heavyShotDir), c.heavyShots) << "weapon " << c.weapon;
    std::vector<Shot> beams;
    for (int32_t i = 1; i <= 2; ++i)
      if (beamState[i] == 1) beams.emplace_back(i, beamX[i]);
    EXPECT_EQ(beams, c.beams) << "weapon " << c.weapon;
    EXPECT_EQ(Sounds(), c.sounds) << "weapon " << c.weapon;
  }
}

TEST_F(Players, VolleyTakesTheLowestFreeSlotsAndAFullTableDropsTheShot) {
  ownedWeapons[1][2] = 1;
  player1Weapon = 2;
  player1LastShotTime = 1;
  // Slot 2 is taken, so the three-shot volley goes to 1, 3 and 4 with steps -1, 0 and 1, and slot
  // 5 stays free.
  bulletDir[2] = -1;
  Hold({P1_ATTACK});
  InputFrame();
  EXPECT_EQ(bulletDir[1], 1);
  EXPECT_EQ(bulletDy[1], -1);
  EXPECT_EQ(bulletDy[3], 0);
  EXPECT_EQ(bulletDy[4], 1);
  EXPECT_EQ(bulletDir[5], 0);

  // Every bullet slot taken: the shot is dropped, nothing past the table is written.
  bulletDir.fill(1);
  // Every bullet and missile slot but index 0 is marked taken, and bulletX is 7 everywhere so any
  // write would show.
  bulletDir[0] = 0;
  bulletX.fill(7);
  missileDir.fill(1);
  missileDir[0] = 0;
  player1Weapon = 7;
  host_->now += 1000;
  host_->soundStarts.clear();
  InputFrame();
  // Weapon 7 still costs 25 (200 - 25 = 175) and plays both its sounds though no shot found a
  // slot.
  EXPECT_EQ(ammo[1][7], 175);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{0, 5}));
  for (int32_t i = 0; i <= 1000; ++i) ASSERT_EQ(bulletX[i], 7) << i;
}

TEST_F(Players, ThirdBeamRestartsTheSecondSlot) {
  player1Weapon = 3;
  player1LastShotTime = 1;
  beamState[1] = 1;
  beamX[1] = 400;
  beamState[2] = 1;
  beamX[2] = 500;
  Hold({P1_ATTACK});
  InputFrame();
  EXPECT_EQ(beamX[1], 400);
  // With both beam slots busy, the new beam goes to slot 2 at x 165 and slot 1's beam at 400 is
  // untouched.
  EXPECT_EQ(beamX[2], 165);
  EXPECT_EQ(beamState[2], 1);
}

TEST_F(Players, DeathShowsFramesTwoToFiveEachAfterMoreThan100MsThenTheShipIsGone) {
  std::vector<int32_t> shown;
  for (int32_t f = 0; f < 5; ++f) {
    shown.push_back(DrawFrame());
    host_->now += FRAME_MS;
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(Sounds().empty());

  player1Energy = 0;
  shown.clear();
  for (int32_t f = 0; f < 14; ++f) {
    shown.push_back(DrawFrame());
    host_->now += FRAME_MS;
  }
  // Each break-up frame shows three times (3 * 36 = 108 ms, the first span past 100); after frame
  // 5 the ship is gone and reads 0.
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 0, 0}));
  EXPECT_EQ(player1State, 0);
  // Death leaves energy at 1 and plays sound 1 once, while player 2 flies on.
  EXPECT_EQ(player1Energy, 1);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{1}));
  EXPECT_EQ(player2State, 1);
}

TEST_F(Players, TouchingShipsBothLoseAllEnergyAndTurnDyingInTheNextFrame) {
  // With player 1 at x 100, a ship at 200 only meets its edge; at 190 the two overlap.
  player2X = 200;  // edges meet: no touch
  player2Y = 100;
  UpdatePlayers();
  EXPECT_EQ(player1Energy, 100);

  player2X = 190;
  UpdatePlayers();
  EXPECT_EQ(player1Energy, 0);
  EXPECT_EQ(player2Energy, 0);
  EXPECT_EQ(player1State, 1);
  // Until the next death test both still move.
  Hold({P1_LEFT, P2_RIGHT});
  // Zero energy alone does not stop movement: both ships still take a 6 px step this frame.
  InputFrame();
  EXPECT_EQ(player1X, 94);
  EXPECT_EQ(player2X, 196);

  UpdatePlayers();
  EXPECT_EQ(player1State, 2);
  EXPECT_EQ(player2State, 2);
  EXPECT_EQ(Sounds(), (std::vector<int32_t>{1, 1}));
}

// Only two flying ships ram. A ship breaking up over the other, and then gone
// with its last picture still in its work sprite, hurts no one.
TEST_F(Players, ShipsRamOnlyWhileBothFly) {
  struct Case {
    const char* what;
    // References, so one field both sets and reads either player's globals.
    int32_t& wreckState;
    int32_t& otherEnergy;
  };
  const Case cases[] = {
      {"player 2 over player 1", player2State, player1Energy},
      {"player 1 over player 2", player1State, player2Energy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlayers();
    player1State = player2State = 1;
    player2X = 150;  // half over player 1
    player2Y = 110;
    c.wreckState = 2;
    // Frames 2 to 5 of the break-up, then four frames gone; each frame on its
    // own, so that a ram while breaking up cannot hide one while gone.
    for (int32_t f = 0; f < 16; ++f) {
      // Energy is restored every frame, so a ram in any single frame shows as a drop to 0.
      player1Energy = player2Energy = 100;
      UpdatePlayers();
      // The work sprites 13 and 14 overlap in every frame, so energy left at 100 comes from the
      // state, not from pictures that stopped touching.
      ASSERT_NE(SpritesTouch(13, player1X, player1Y, 14, player2X, player2Y), 0) << "frame " << f;
      EXPECT_EQ(c.otherEnergy, 100) << "frame " << f << ", wreck state " << c.wreckState;
      host_->now += FRAME_MS;
    }
    // 12 break-up frames and 4 gone frames: the wreck has ended by now.
    EXPECT_EQ(c.wreckState, 0);
    // Both flying again, the same two pictures ram.
    c.wreckState = 1;
    UpdatePlayers();
    EXPECT_EQ(player1Energy, 0);
    EXPECT_EQ(player2Energy, 0);
  }
}

TEST_F(Players, DyingAndGonePlayersKeysDoNothing) {
  ownedWeapons[1][2] = 1;
  for (int32_t state : {0, 2}) {
    ResetPlayers();
    ClearProjectiles();
    ownedWeapons[1][2] = 1;
    player1State = state;
    player1LastShotTime = 0;
    Hold({P1_LEFT, P1_UP, P1_ATTACK, P1_CHANGE});
    InputFrame();
    host_->now += 1000;
    // The second frame is 1000 ms on, past both intervals, so only the state can keep the keys
    // from acting.
    InputFrame();
    EXPECT_EQ(std::make_pair(player1X, player1Y), std::make_pair(100, 100)) << state;
    EXPECT_EQ(player1Weapon, 1) << state;
    EXPECT_EQ(ammo[1][1], 200) << state;
    EXPECT_TRUE(Bullets().empty()) << state;
    EXPECT_NE(player1LastShotTime, 0) << state;  // the stamp runs whatever the state
  }
}

TEST_F(Players, AbsentSecondPlayerIsNeverDrawnButItsAmmunitionRegenerates) {
  player2State = 0;
  ammo[2][1] = 100;
  DrawFrame();
  EXPECT_EQ(ShipFrame(player2X, player2Y), 0);
  EXPECT_EQ(ShipFrame(player1X, player1Y), 1);
  host_->now += 1001;
  RegenerateAmmo();
  // Weapon 1 adds 10 after more than a second, even for a player that is absent.
  EXPECT_EQ(ammo[2][1], 110);
}

TEST_F(Players, AmmunitionRegeneratesAfterMoreThanASecondAndStopsAt200) {
  for (int32_t w = 1; w <= 10; ++w) ammo[1][w] = 150;
  ammo[1][3] = 199;
  ammo[1][9] = 250;  // a column no weapon adds to is still held at 200
  // Exactly 1000 ms adds nothing; one more millisecond does.
  host_->now += 1000;
  RegenerateAmmo();
  EXPECT_EQ(ammo[1][1], 150);
  host_->now += 1;
  RegenerateAmmo();
  EXPECT_EQ(ammoRegenTime, static_cast<int32_t>(host_->now));
  // Weapons 1, 2 and 4 to 7 gain 10, 5, 3, 4, 4 and 4; weapon 3 goes from 199 by 2 and is held at
  // 200; 8 and 10 gain nothing; 9 drops from 250 to the cap.
  const std::vector<int32_t> expected = {160, 155, 200, 153, 154, 154, 154, 150, 200, 150};
  EXPECT_EQ(std::vector<int32_t>(ammo[1].begin() + 1, ammo[1].end()), expected);

  // Each weapon's own amount, for both players, second after second, far
  // enough below 200 that the cap hides none of them.
  struct Regen {
    int32_t weapon, perSecond;
  };
  const Regen regen[] = {{1, 10}, {2, 5}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 4}};
  for (int32_t p = 1; p <= 2; ++p)
    for (const Regen& r : regen) ammo[p][r.weapon] = 0;
  for (int32_t second = 1; second <= 3; ++second) {
    // Each 1001 ms step passes the one-second interval once, so after n steps a column holds n
    // times its amount, as weapon 1 at 30 after three.
    host_->now += 1001;
    RegenerateAmmo();
    for (int32_t p = 1; p <= 2; ++p)
      for (const Regen& r : regen)
        EXPECT_EQ(ammo[p][r.weapon], second * r.perSecond)
            << "player " << p << ", weapon " << r.weapon << ", after " << second << " s";
  }
}
}  // namespace
