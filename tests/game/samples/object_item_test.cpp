// ObjectItem look-ups and the sample text input field.
#include "game/samples/ObjectItem.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/samples/InputField.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;
using KestrelSample::ObjectItem;

namespace {

// Checks element look-ups by path and the editing rules of a text field. The fixture builds
// Screen/A/B, with B inactive and holding only a Text, and paths are resolved from Screen's
// transform. Each look-up object keeps its first result, found or not, so the order of Get calls
// and scene changes decides what a test sees.
class ObjectItemTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Boot("Test/EmptyScene")) << log().Dump();
    root_ = engine().CreateGameObject("Screen");
    GameObject* a = engine().CreateGameObject("A", root_->transform());
    GameObject* b = engine().CreateGameObject("B", a->transform());
    b->AddComponent<Text>();
    b->SetActive(false);
  }
  GameObject* root_ = nullptr;
};

TEST_F(ObjectItemTest, ResolvesEachKindOnceAndKeepsAMissingElementEmpty) {
  Transform* t = root_->transform();
  ObjectItem<Text> text("A/B");
  ObjectItem<Transform> tr("A/B");
  ObjectItem<GameObject> go("A/B");
  // A blank path stands for the root transform itself.
  ObjectItem<Transform> self("  ");
  ASSERT_NE(text.Get(t), nullptr) << "inactive children are found";
  EXPECT_EQ(text.Get(t), t->Find("A/B")->GetComponent<Text>());
  EXPECT_EQ(tr.Get(t), t->Find("A/B"));
  EXPECT_EQ(go.Get(t), t->Find("A/B")->game_object());
  EXPECT_EQ(self.Get(t), t);

  // Two ways to miss: the element exists but lacks the component, or the path leads nowhere. Both
  // are remembered.
  ObjectItem<Button> no_component("A/B");
  ObjectItem<Text> missing("A/C");
  EXPECT_EQ(no_component.Get(t), nullptr);
  EXPECT_EQ(missing.Get(t), nullptr);
  // Set on failure too; a null result alone could not tell "not found" from "not tried".
  EXPECT_TRUE(missing.searched);
  // Elements that appear later are not looked for again.
  engine().CreateGameObject("C", t->Find("A"))->AddComponent<Text>();
  t->Find("A/B")->game_object()->AddComponent<Button>();
  EXPECT_EQ(missing.Get(t), nullptr);
  EXPECT_EQ(no_component.Get(t), nullptr);

  // A destroyed element reads as empty.
  engine().DestroyImmediate(t->Find("A/B")->game_object());
  EXPECT_EQ(text.Get(t), nullptr);
}

TEST_F(ObjectItemTest, InputFieldTypesWithinItsLimitAndFocusesOneField) {
  GameObject* a = engine().CreateGameObject("FieldA");
  auto* fa = a->AddComponent<KestrelSample::InputField>();
  auto* fb = engine().CreateGameObject("FieldB")->AddComponent<KestrelSample::InputField>();
  EXPECT_EQ(KestrelSample::InputField::Focused(), fa) << "the first enabled field";
  fb->ActivateInputField();
  EXPECT_TRUE(fb->is_focused());
  // Deactivating the focused field clears the focus; it does not pass back to the first field,
  // though that one is still enabled.
  fb->game_object()->SetActive(false);
  EXPECT_EQ(KestrelSample::InputField::Focused(), nullptr);

  // The line break is dropped. Typing works here although no field has the focus.
  fa->Type("ab\n");
  fa->Type("日本");
  EXPECT_EQ(fa->text(), "ab日本");
  // Removes a whole character, which is three bytes of UTF-8 here.
  fa->Backspace();
  EXPECT_EQ(fa->text(), "ab日");
  // The limit counts characters: three are present, so only the first of the next three fits. In
  // bytes the text would already be over it.
  fa->set_character_limit(4);
  fa->Type("日本x");
  EXPECT_EQ(fa->text(), "ab日日") << "cut at a character, not inside one";
  fa->set_interactable(false);
  fa->Type("x");
  fa->Backspace();
  EXPECT_EQ(fa->text(), "ab日日");
}

}  // namespace
