/*
 * Builds the home screen's node tree in code and wires its controls to HomeCanvas and to the
 * dialogs. Registering the template only stores the style and the songs access; the tree is made
 * when the world runs the stored function. The root stays inactive while the panel, My songs and
 * the dialogs are added and their references are stored in the HomeCanvas, and it is activated
 * last. BuildQuestionDialog stands apart from that flow, so that other layouts can use the same
 * confirm-and-cancel dialog.
 */
#include "game/ui/HomeCanvasLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/audio/SongBeats.h"
#include "game/base/UserData.h"
#include "game/ui/BackKey.h"
#include "game/ui/CalibrationDialogLayout.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/MySongsLayout.h"
#include "game/ui/OptionDialog.h"

namespace pivot {
namespace {

using engine::Vec2;
namespace names = home_canvas;

// Shares the layout, the world and the canvas between the building steps. The first two are
// references to objects of the BuildHomeCanvas call, so the builder must not outlive it, and a
// click handler must capture what it needs itself instead of the builder.
struct HomeBuilder {
  MenuLayout& layout;
  engine::World& world;
  engine::Ref<HomeCanvas> canvas;

  const MenuStyle& style() const { return layout.style(); }

  // The title and subtitle hang from the top edge and follow it on taller screens, while the level
  // choice is placed from the centre.
  void HomePanel(engine::Node& root) {
    engine::Ref<engine::Node> panel = world.CreateNode(names::kHomePanel, &root);
    panel->AddComponent<engine::UiRect>()->Stretch();
    canvas->m_homePanelRef = panel;

    layout.Text("lbTitle", *panel, MenuLayout::kTop, {0, -300}, {1000, 240}, "PIVOT", 200, true);
    engine::Ref<engine::Label> subtitle =
        layout.Text("lbSubtitle", *panel, MenuLayout::kTop, {0, -500}, {1000, 90}, "Tap as the dot reaches each tile", style().smallText);
    subtitle->SetColor(style().dimTextColor);

    layout.AddButton(names::kNewGameButton, *panel, {0, 260}, style().buttonSize, "New game", style().accentButton)
        ->onClick.Join(canvas.get(), &HomeCanvas::OnNewGameClick);
    // Kept in the canvas, unlike the New game button, because ShowContinueButton switches its node
    // on and off with the player's progress.
    canvas->btnResume = layout.AddButton(names::kResumeButton, *panel, {0, 60}, style().buttonSize, "Continue",
                                         style().button);
    canvas->btnResume->onClick.Join(canvas.get(), &HomeCanvas::OnResumeClick);

    engine::Ref<engine::Label> choose = layout.Text("lbChooseLevel", *panel, MenuLayout::kCentre, {0, -130},
                                                    {800, 80}, "Choose a level", style().smallText);
    choose->SetColor(style().dimTextColor);
    LevelChoice(*panel);

    layout.AddButton(names::kOptionsButton, *panel, {0, -500}, style().buttonSize, "Options", style().button)
        ->onClick.Join(canvas.get(), &HomeCanvas::OnOptionClick);
    engine::Ref<engine::Button> mySongs =
        layout.AddButton(names::kMySongsButton, *panel, {0, -700}, style().buttonSize, "My songs", style().button);
    mySongs->onClick.Join(canvas.get(), &HomeCanvas::OnMySongsClick);
    // A build that cannot find a song's beat (the browser's) makes no own levels: no way in.
    if (!SongBeats::Available()) mySongs->node().SetActive(false);
  }

  void LevelChoice(engine::Node& panel) {
    // Wide enough for a row's world, number, caption and record at the rows' own size.
    constexpr Vec2 kListSize{740, 170};
    engine::Ref<engine::Node> listNode =
        layout.Element(names::kLevelList, panel, MenuLayout::kCentre, MenuLayout::kCentre, {-140, -280}, kListSize);
    layout.ButtonImage(*listNode, style().button);
    // These rows only start the list off: HomeCanvas::RefreshLevelList replaces them each time the
    // canvas is enabled, so records made since then show up.
    engine::Ref<engine::Dropdown> list = listNode->AddComponent<engine::Dropdown>(HomeCanvas::LevelRows());
    // The chosen row wraps onto a second line rather than shrinking below the smallest text.
    engine::Ref<engine::Label> caption = layout.Paragraph(std::string(names::kLevelList) + "Text", *listNode, {0, 0.5f},
                                                          {30, 0}, {kListSize.x - 110, kListSize.y}, "", style().smallText);
    // With the pivot on the left edge, the offset of 30 is where the text begins. The caption is
    // 740 - 110 = 630 wide, so it runs from 30 to 660 and leaves 80 units at the right for the
    // arrow.
    caption->node().GetComponent<engine::UiRect>()->SetPivot({0, 0.5f});
    caption->SetAlign(engine::TextAlign::Left);
    layout.Text(std::string(names::kLevelList) + "Arrow", *listNode, {1, 0.5f}, {-40, 0}, {50, kListSize.y},
                "\u25BC", style().smallText);
    list->SetCaptionLabel(caption);
    list->SetItemHeight(96);
    list->SetItemFontSize(style().smallText);
    // Starts on level 0, so that Play has a valid row before the player has opened the list;
    // OnPlayClick would ignore a negative value.
    list->SetValueWithoutNotify(0);
    canvas->levelList = list;

    engine::Ref<engine::Button> play =
        layout.AddButton(names::kPlayLevelButton, panel, {370, -280}, {200, kListSize.y}, "Play", style().accentButton);
    engine::Ref<HomeCanvas> home = canvas;
    // Captures its own copies of the two references, since the builder is gone by the time of a
    // click. The list is read at the click, so Play takes the row chosen then and not the one set
    // here.
    play->onClick.Join([home, list] {
      if (home) home->OnPlayClick(list.get());
    });
  }

  void Options(engine::Node& root) {
    MenuLayout::DialogParts parts = layout.Dialog(names::kOptionDialog, root, {860, 960});
    engine::Ref<OptionDialog> dialog = parts.root->AddComponent<OptionDialog>();
    dialog->anim = parts.animator;
    dialog->animOpen = MenuLayout::kDialogOpenClip;
    dialog->animClose = MenuLayout::kDialogCloseClip;
    // The dialog gets the canvas and, below, the canvas gets the dialog: Calibrate is handled by
    // the canvas, which owns the way to the calibration dialog, and Close by the dialog itself.
    dialog->homeUI = canvas;
    engine::Node& window = *parts.window;
    layout.Text("lbOptions", window, MenuLayout::kCentre, {0, 350}, {760, 130}, "Options", style().titleText, true);
    dialog->tglMusic = layout.AddSwitchRow(names::kMusicSwitch, window, 170, "Music");
    dialog->tglSound = layout.AddSwitchRow(names::kSoundSwitch, window, 0, "Sound");
    // Takes no arguments and works on the dialog's own switches, so both must be assigned before
    // this call.
    dialog->BindToggles();
    layout.AddButton(names::kCalibrateButton, window, {0, -180}, {520, 160}, "Calibrate", style().button)
        ->onClick.Join(canvas.get(), &HomeCanvas::OnCalibrateClick);
    layout.AddButton(names::kCloseButton, window, {0, -360}, {520, 160}, "Close", style().accentButton)
        ->onClick.Join(dialog.get(), &OptionDialog::OnCloseButtonClicked);
    canvas->m_optionPanelRef = parts.root;
    canvas->optionDialog = dialog;
  }

  void QuitDialog(engine::Node& root) { canvas->quitDialog = BuildQuestionDialog(layout, root, names::kQuitDialog); }
};

engine::Ref<engine::Node> BuildHomeCanvas(engine::World& world, const MenuStyle& style, const OwnSongsAccess& songs) {
  engine::Ref<engine::Node> root = world.CreateNode(names::kCanvas);
  // Inactive until the tree is complete: HomeCanvas::OnEnable uses btnResume and levelList, and
  // skips them without a word if they are not set yet.
  root->SetActive(false);
  engine::Ref<engine::Canvas> canvas = root->AddComponent<engine::Canvas>();
  // 0 matches the width, so the 740-unit list and the Play button beside it keep their share of
  // the screen's width at any height.
  canvas->SetMatchWidthOrHeight(0);
  canvas->SetSortOrder(names::kSortOrder);
  engine::Ref<engine::Node> background = world.CreateNode("Background", root.get());
  background->AddComponent<engine::UiRect>()->Stretch();
  background->AddComponent<engine::Image>(style.screen);

  MenuLayout layout(world, style);
  HomeBuilder builder{layout, world, root->AddComponent<HomeCanvas>()};
  builder.HomePanel(*root);
  builder.canvas->mySongs = BuildMySongsScreen(layout, *root, songs);
  builder.Options(*root);
  // Built after the options dialog, which it is opened over.
  builder.canvas->calibrationDialog = BuildCalibrationDialog(layout, *root);
  builder.QuitDialog(*root);
  root->AddComponent<BackKey>()->onPressed.Join(builder.canvas.get(), &HomeCanvas::OnBackKey);
  // The whole screen is a menu for arrows and a gamepad (the calibration dialog keeps its arrows).
  root->AddComponent<engine::FocusGroup>();
  // With the references stored and the back key joined, enabling the canvas now sets the continue
  // button and fills in the level records.
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterHomeCanvasTemplate(engine::World& world, MenuStyle style, OwnSongsAccess songs) {
  // The function outlives this call, so it owns the style and the songs access, moved in from the
  // parameters. Each canvas made from the template reads the same two.
  world.RegisterTemplate(names::kTemplatePath, [style = std::move(style), songs = std::move(songs)](engine::World& w) {
    return BuildHomeCanvas(w, style, songs);
  });
}

// The header and message start empty and the caller supplies the words when it asks:
// HomeCanvas::OnBackKey passes "Quit Pivot?", the message and "Quit" to ShowMessage. One dialog
// can therefore serve different questions.
engine::Ref<MessageBoxDialog> BuildQuestionDialog(MenuLayout& layout, engine::Node& parent, const std::string& name) {
  const MenuStyle& style = layout.style();
  MenuLayout::DialogParts parts = layout.Dialog(name, parent, {860, 900});
  engine::Ref<MessageBoxDialog> dialog = parts.root->AddComponent<MessageBoxDialog>();
  dialog->anim = parts.animator;
  dialog->animOpen = MenuLayout::kDialogOpenClip;
  dialog->animClose = MenuLayout::kDialogCloseClip;
  engine::Node& window = *parts.window;
  // The texts keep 80 units from the window's sides, clear of its rounded rim.
  dialog->lbHeader = layout.Text("lbHeader", window, MenuLayout::kCentre, {0, 300}, {700, 130}, "", style.titleText, true);
  dialog->lbMessage =
      layout.Paragraph("lbMessage", window, MenuLayout::kCentre, {0, 120}, {700, 220}, "", style.smallText);
  engine::Ref<engine::Button> confirm =
      layout.AddButton("btnConfirm", window, {0, -100}, {560, 160}, "OK", style.accentButton);
  confirm->onClick.Join(dialog.get(), &MessageBoxDialog::OnConfirmClicked);
  // The caption is found by name, the button's name followed by "Text". The result is used without
  // a test, so renaming the button here, or changing how MenuLayout names captions, means changing
  // this string too.
  dialog->lbButtonConfirm = confirm->node().Find("btnConfirmText")->GetComponent<engine::Label>();
  layout.AddButton("btnCancel", window, {0, -280}, {560, 160}, "Cancel", style.button)
      ->onClick.Join(dialog.get(), &MessageBoxDialog::OnCancelClicked);
  return dialog;
}

}  // namespace pivot
