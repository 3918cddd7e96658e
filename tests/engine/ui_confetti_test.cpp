// Confetti burst: each showing starts the burst over with the same pieces, which fly up, fall and
// fade out; the pieces' paths depend on nothing but their index and the seed.
#include <gtest/gtest.h>

#include "engine/ui/ConfettiBurst.h"
#include "engine/ui/Image.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Checks the life of a confetti burst and the paths of its pieces. Activating the object creates
// the pieces as children or restarts the existing ones, and stepping frames moves them on and
// fades them. One test follows that through the scene, another asks the component directly for
// positions at given times, and the last looks at the colours.
class ConfettiTest : public testing_support::SceneFixture {
 protected:
  // Spawned inactive so that the caller decides when the burst starts. The duration is fixed at 2
  // seconds, which the times in the tests rely on.
  GameObject* SpawnBurst(int count, int seed) {
    GameObject* go = Spawn(R"({"name":"C","active":false,"components":[{"type":"RectTransform"},
        {"type":"ConfettiBurst","count":)" +
                           std::to_string(count) + R"(,"duration":2.0,"seed":)" + std::to_string(seed) + "}]}");
    EXPECT_NE(go, nullptr) << log().Dump();
    return go;
  }
};

TEST_F(ConfettiTest, EveryShowingStartsTheBurstOverWithTheSamePieces) {
  GameObject* go = SpawnBurst(12, 3);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform()->child_count(), 0) << "nothing is made before it is shown";
  go->SetActive(true);
  auto* burst = go->GetComponent<ConfettiBurst>();
  // The pieces exist as soon as SetActive returns, with no frame stepped in between.
  EXPECT_EQ(go->transform()->child_count(), 12);
  Step(30);
  // Thirty steps make half a second, so each step is 1/60 s.
  EXPECT_NEAR(burst->elapsed(), 0.5f, 1e-3f);
  const Vector3 at_half = go->transform()->GetChild(0)->local_position();
  Step(120);
  // By now 150 steps, or 2.5 seconds, have passed, but the time stops at the duration.
  EXPECT_FLOAT_EQ(burst->elapsed(), 2.0f) << "held at its end";
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(go->transform()->GetChild(i)->game_object()->GetComponent<Image>()->color().a, 0.0f) << "faded out";

  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(go->transform()->child_count(), 12) << "the pieces are reused, not made again";
  EXPECT_EQ(burst->elapsed(), 0.0f);
  EXPECT_EQ(go->transform()->GetChild(0)->game_object()->GetComponent<Image>()->color().a, 1.0f);
  Step(30);
  // Exact equality is fair here: the same number of steps from zero adds up to the same time, and
  // the path follows from that time.
  EXPECT_EQ(go->transform()->GetChild(0)->local_position(), at_half) << "the same path again";
}

TEST_F(ConfettiTest, PiecesFlyUpThenFallAndTheSeedAloneDecidesTheirPaths) {
  // None of the three is activated, as the path functions need no pieces to exist.
  GameObject* a = SpawnBurst(40, 5);
  GameObject* b = SpawnBurst(40, 5);
  GameObject* c = SpawnBurst(40, 6);
  ASSERT_TRUE(a && b && c);
  auto* pa = a->GetComponent<ConfettiBurst>();
  auto* pb = b->GetComponent<ConfettiBurst>();
  auto* pc = c->GetComponent<ConfettiBurst>();
  int differ = 0;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(pa->PiecePosition(i, 0.0f), Vector2(0, 0)) << "all start at the centre";
    EXPECT_GT(pa->PiecePosition(i, 0.3f).y, 0.0f) << "thrown up: piece " << i;
    EXPECT_LT(pa->PiecePosition(i, 2.0f).y, pa->PiecePosition(i, 0.5f).y) << "then falling: piece " << i;
    EXPECT_EQ(pa->PiecePosition(i, 1.0f), pb->PiecePosition(i, 1.0f));
    EXPECT_EQ(pa->PieceAngle(i, 1.0f), pb->PieceAngle(i, 1.0f));
    differ += pa->PiecePosition(i, 1.0f) == pc->PiecePosition(i, 1.0f) ? 0 : 1;
  }
  // Every one of the 40 pieces must differ, so a seed that reached only some of them would fail.
  EXPECT_EQ(differ, 40) << "another seed, other paths";
}

TEST_F(ConfettiTest, PiecesTakeTheTemplatesColours) {
  // No "active" key this time, so the burst starts on load and its children are there at once.
  GameObject* go = Spawn(R"({"name":"C","components":[{"type":"RectTransform"},
      {"type":"ConfettiBurst","count":6,"colors":["#FF000080"]}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  ASSERT_EQ(go->transform()->child_count(), 6);
  for (int i = 0; i < 6; ++i) {
    // With one colour in the list all six pieces take it. Its alpha of 0x80, about half, is
    // replaced by 1.
    const Color c = go->transform()->GetChild(i)->game_object()->GetComponent<Image>()->color();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.a, 1.0f) << "the burst sets the alpha itself: opaque until it fades";
  }
}

}  // namespace
