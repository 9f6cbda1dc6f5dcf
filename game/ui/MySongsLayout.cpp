/*
 * Builds the whole node tree of the own-songs screen in code and hands back its MySongsScreen with
 * the references and callbacks filled in. BuildMySongsScreen makes the panel and the component
 * first, because the builder's Rows and AddDialog store their parts in that component and capture
 * it in their click handlers. The rows, the tempo button and the panel itself are left inactive;
 * the screen's Refresh, Offer and Open turn them on. Positions are fixed numbers that fit five
 * rows, so they have to change together.
 */
#include "game/ui/MySongsLayout.h"

#include <string>
#include <utility>

#include "engine/ui/Image.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiRect.h"
#include "game/ui/DialogController.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/MessageBoxDialog.h"

namespace pivot {
namespace {

using engine::Vec2;
namespace names = my_songs;

// Rows are stacked downwards from the panel's centre: for i from 0 to 4 the y values are 470, 260,
// 50, -160 and -370. The step is the row height of 200 plus a gap of 10. Row 4 ends at -470, and
// the buttons at y -560, 150 high, begin at -485, so a sixth row or a larger step would run into
// them.
constexpr Vec2 kRowSize{1000, 200};
constexpr float kFirstRowY = 470;
constexpr float kRowStep = 210;

struct MySongsBuilder {
  MenuLayout& layout;
  engine::World& world;
  engine::Ref<MySongsScreen> screen;

  const MenuStyle& style() const { return layout.style(); }

  void Rows(engine::Node& panel) {
    for (int i = 0; i < MySongsScreen::kRowsPerPage; ++i) {
      const std::string index = std::to_string(i);
      engine::Ref<engine::Node> row = layout.Element(names::kRowPrefix + index, panel, MenuLayout::kCentre,
                                                     MenuLayout::kCentre, {0, kFirstRowY - kRowStep * i}, kRowSize);
      layout.PanelImage(*row, style().window);
      MySongsScreen::Row& parts = screen->rows[static_cast<size_t>(i)];
      parts.node = row;
      // Name, difficulty, tempo, length and record: two lines at most beside the buttons.
      parts.text = layout.Paragraph(names::kRowPrefix + index + "Text", *row, MenuLayout::kCentre, {-195, 0},
                                    {570, 170}, "", style().smallText);
      parts.text->SetAlign(engine::TextAlign::Left);
      // Measured from the row's centre, the text spans -480 to 90, Play 110 to 280 and Remove 290
      // to 470, inside the row's half width of 500. Widening one means moving the others.
      parts.play = layout.AddButton(names::kPlayPrefix + index, *row, {195, 0}, {170, 150}, "Play", style().accentButton);
      parts.remove = layout.AddButton(names::kRemovePrefix + index, *row, {380, 0}, {180, 150}, "Remove", style().button);
      engine::Ref<MySongsScreen> owner = screen;
      // The handler keeps the row's number, not a level: the screen adds its current page when the
      // click comes, so the handlers stay right when the page or the list changes.
      parts.play->onClick.Join([owner, i] {
        if (owner) owner->OnPlayClick(i);
      });
      parts.remove->onClick.Join([owner, i] {
        if (owner) owner->OnRemoveClick(i);
      });
      // A row stays hidden until Refresh finds an entry for it.
      row->SetActive(false);
    }
  }

  void AddDialog(engine::Node& root) {
    MenuLayout::DialogParts parts = layout.Dialog(names::kAddDialog, root, {960, 1100});
    engine::Ref<DialogController> dialog = parts.root->AddComponent<DialogController>();
    dialog->anim = parts.animator;
    dialog->animOpen = MenuLayout::kDialogOpenClip;
    dialog->animClose = MenuLayout::kDialogCloseClip;
    engine::Node& window = *parts.window;
    layout.Text("lbAddSong", window, MenuLayout::kCentre, {0, 430}, {760, 130}, "Add a song", style().titleText, true);
    layout.Paragraph("lbAddSongHint", window, MenuLayout::kCentre, {0, 300}, {840, 120},
                     "Type the path of an MP3 file and press Enter, or drop the file on this window.", style().smallText)
        ->SetColor(style().dimTextColor);

    engine::Ref<engine::Node> fieldNode =
        layout.Element(names::kPathField, window, MenuLayout::kCentre, MenuLayout::kCentre, {0, 150}, {860, 150});
    layout.ButtonImage(*fieldNode, style().screen);
    engine::Ref<engine::TextField> field = fieldNode->AddComponent<engine::TextField>();
    engine::Ref<engine::Label> fieldText = layout.Paragraph(std::string(names::kPathField) + "Text", *fieldNode,
                                                            MenuLayout::kCentre, {0, 0}, {800, 130}, "", style().smallText);
    fieldText->SetAlign(engine::TextAlign::Left);
    field->SetLabel(fieldText);
    field->SetPlaceholder("/home/you/Music/song.mp3");
    engine::Ref<MySongsScreen> owner = screen;
    field->onSubmit.Join([owner](const std::string& path) {
      if (owner) owner->StartMake(path);
    });
    field->onCancel.Join([owner] {
      if (owner) owner->CloseAdd();
    });
    screen->pathField = field;

    // One index ties four lists together: the captions, the button names, difficultyImages and
    // MySongsScreen::kDifficulties must keep the same order, since ChooseDifficulty(i) turns the
    // index into the difficulty's text. The buttons are centred at x -290, 0 and 290, and at 260
    // wide leave 30 between them.
    const char* captions[] = {"Easy", "Normal", "Hard"};
    for (int i = 0; i < 3; ++i) {
      engine::Ref<engine::Button> button = layout.AddButton(names::kDifficultyButtons[i], window, {-290.f + 290.f * i, -30},
                                                            {260, 140}, captions[i], style().button);
      screen->difficultyImages[static_cast<size_t>(i)] = button->node().GetComponent<engine::Image>();
      button->onClick.Join([owner, i] {
        if (owner) owner->ChooseDifficulty(i);
      });
    }
    screen->chosenColour = style().accentButton;
    screen->otherColour = style().button;
    // Enter in the field and this button both end in StartMake, which trims the text and closes
    // the dialog, so neither handler does that itself.
    layout.AddButton(names::kMakeButton, window, {0, -220}, {560, 150}, "Make the level", style().accentButton)
        ->onClick.Join([owner, field] {
          if (owner && field) owner->StartMake(field->text());
        });
    layout.AddButton(names::kCancelAddButton, window, {0, -390}, {560, 150}, "Cancel", style().button)
        ->onClick.Join([owner] {
          if (owner) owner->CloseAdd();
        });
    screen->addDialog = dialog;
  }
};

}  // namespace

engine::Ref<MySongsScreen> BuildMySongsScreen(MenuLayout& layout, engine::Node& root, OwnSongsAccess access) {
  engine::World& world = root.world();
  engine::Ref<engine::Node> panel = world.CreateNode(names::kScreen, &root);
  panel->AddComponent<engine::UiRect>()->Stretch();
  panel->AddComponent<engine::Image>(layout.style().screen)->SetRaycastTarget(true);
  MySongsBuilder builder{layout, world, panel->AddComponent<MySongsScreen>()};
  engine::Ref<MySongsScreen> screen = builder.screen;
  screen->access = std::move(access);
  const MenuStyle& style = layout.style();

  layout.Text("lbMySongs", *panel, MenuLayout::kTop, {0, -140}, {1000, 150}, "My songs", style.titleText, true);
  screen->lbStatus = layout.Paragraph(names::kStatus, *panel, MenuLayout::kTop, {0, -300}, {980, 140}, "", style.smallText);
  screen->lbStatus->SetColor(style.dimTextColor);
  builder.Rows(*panel);
  screen->lbEmpty = layout.Paragraph(names::kEmpty, *panel, MenuLayout::kCentre, {0, 260}, {900, 500},
                                     MySongsScreen::kEmptyText, style.text);

  screen->btnMore = layout.AddButton(names::kMoreButton, *panel, {-260, -560}, {440, 150}, "More songs", style.button);
  screen->btnMore->onClick.Join(screen.get(), &MySongsScreen::NextPage);
  layout.AddButton(names::kAddButton, *panel, {260, -560}, {440, 150}, "Add a song", style.accentButton)
      ->onClick.Join(screen.get(), &MySongsScreen::OpenAdd);
  layout.AddButton(names::kBackButton, *panel, {0, -760}, style.buttonSize, "Back", style.button)
      ->onClick.Join(screen.get(), &MySongsScreen::Close);
  // The 140 is only a first caption: Offer writes the suggested tempo into the label found below
  // when a make gives one, and the button is hidden until then.
  screen->btnMakeAtSuggested =
      layout.AddButton(names::kMakeAtButton, *panel, {0, -892}, {760, 80}, MySongsScreen::MakeAtText(140), style.accentButton);
  screen->btnMakeAtSuggested->onClick.Join(screen.get(), &MySongsScreen::MakeAtSuggested);
  screen->lbMakeAtSuggested = screen->btnMakeAtSuggested->node().GetComponentInChildren<engine::Label>(true);
  screen->btnMakeAtSuggested->node().SetActive(false);

  builder.AddDialog(*panel);
  screen->confirmDialog = BuildQuestionDialog(layout, *panel, names::kRemoveDialog);
  // Switched off last, once the children and references are in place.
  panel->SetActive(false);
  return screen;
}

}  // namespace pivot
