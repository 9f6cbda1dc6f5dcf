#include "game/ui/IngameCanvas.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiClipPresets.h"
#include "engine/ui/UiRect.h"
#include "game/base/UserData.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/BackKey.h"
#include "game/ui/LevelCompleteDialog.h"
#include "game/ui/MenuLayout.h"
#include "game/ui/FocusLoss.h"
#include "game/ui/GameCompleteDialog.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/ReplayDialog.h"
#include "game/ui/TapStrip.h"

namespace pivot {
namespace {

using engine::Vec2;
namespace names = ingame_canvas;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};

constexpr float kMargin = 40;
constexpr Vec2 kPauseSize{150, 150};
constexpr Vec2 kPanelButtonSize{600, 170};
constexpr float kSmallText = 52;
constexpr float kText = 64;
constexpr float kTitleText = 96;
constexpr float kCountdownText = 260;
// Text shrinks to fit its box down to this size, below which it would be hard to read.
constexpr float kMinText = 32;
constexpr float kRetryCloseSeconds = 0.25f;
constexpr Vec2 kTapStripSize{960, 160};
// The ending's records: two columns of rows, the first one a row longer when the count is odd.
constexpr Vec2 kRecordsSize{1020, 720};
constexpr float kRecordsY = -20;
constexpr Vec2 kRecordRowSize{450, 70};
constexpr float kRecordColumnX = 240;

struct Builder {
  engine::World& world;
  const IngameCanvasContent& content;
  engine::Ref<IngameUI> ui;
  engine::Ref<engine::Button> pauseButton;

  engine::Ref<engine::Node> Element(const char* name, engine::Node& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                                    Vec2 size) {
    engine::Ref<engine::Node> node = world.CreateNode(name, &parent);
    node->AddComponent<engine::UiRect>()->Place(anchor, pivot, position, size);
    return node;
  }

  // One line of text (a title, a caption, a number): it shrinks to fit its box.
  engine::Ref<engine::Label> Text(engine::Node& node, const std::string& text, float size, bool bold = false) {
    engine::Ref<engine::Label> label = node.AddComponent<engine::Label>(text, size, content.text);
    label->SetBold(bold);
    label->SetOverflow(engine::TextOverflow::ShrinkToFit);
    label->SetMinFontSize(kMinText);
    return label;
  }

  engine::Ref<engine::Label> TextElement(const char* name, engine::Node& parent, Vec2 anchor, Vec2 pivot,
                                         Vec2 position, Vec2 size, const std::string& text, float fontSize,
                                         bool bold = false) {
    return Text(*Element(name, parent, anchor, pivot, position, size), text, fontSize, bold);
  }

  // Sentences (a reason, a hint): they wrap onto as many lines as their box needs.
  engine::Ref<engine::Label> Paragraph(const char* name, engine::Node& parent, Vec2 anchor, Vec2 pivot,
                                       Vec2 position, Vec2 size, const std::string& text, float fontSize) {
    engine::Ref<engine::Label> label = TextElement(name, parent, anchor, pivot, position, size, text, fontSize);
    label->SetOverflow(engine::TextOverflow::Wrap);
    return label;
  }

  // A button whose click calls `handler` on the IngameUI (when given), with its caption as a
  // child label.
  engine::Ref<engine::Button> AddButton(const char* name, engine::Node& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                                        Vec2 size, const std::string& caption, engine::Color colour,
                                        void (IngameUI::*handler)()) {
    engine::Ref<engine::Node> node = Element(name, parent, anchor, pivot, position, size);
    node->AddComponent<engine::Image>(content.buttonSprite, colour)->SetSliceBorder(kButtonSliceBorder);
    engine::Ref<engine::Button> button = node->AddComponent<engine::Button>();
    if (handler) button->onClick.Join(ui.get(), handler);
    std::string captionName = std::string(name) + "Text";
    engine::Ref<engine::Node> captionNode = world.CreateNode(captionName, node.get());
    captionNode->AddComponent<engine::UiRect>()->Stretch();
    Text(*captionNode, caption, kText, true);
    return button;
  }

  // A full-screen panel at opacity 0, hidden, whose backdrop keeps taps from reaching the game.
  engine::Ref<engine::Panel> EndPanel(const char* name, engine::Node& canvas, const char* titleName,
                                      const std::string& title, float titleY = 360) {
    engine::Ref<engine::Node> node = world.CreateNode(name, &canvas);
    node->AddComponent<engine::UiRect>()->Stretch();
    node->AddComponent<engine::Image>(content.backdrop)->SetRaycastTarget(true);
    engine::Ref<engine::Panel> panel = node->AddComponent<engine::Panel>(0.f);
    TextElement(titleName, *node, kCentre, kCentre, {0, titleY}, {1000, 160}, title, kTitleText, true);
    node->SetActive(false);
    return panel;
  }

  // How the attempt went, below the panel's buttons (and why it failed, between its title and
  // its buttons): filled when the panel is shown.
  engine::Ref<AttemptSummary> Summary(engine::Node& panel) {
    engine::Ref<AttemptSummary> summary = panel.AddComponent<AttemptSummary>();
    summary->lbFailure = TextElement(names::kFailureReason, panel, kCentre, kCentre, {0, 200}, {1000, 110}, "",
                                     kText, true);
    summary->lbFailure->node().SetActive(false);
    summary->lbTiles = TextElement(names::kTilesReached, panel, kCentre, kCentre, {0, -340}, {1000, 80}, "", kText);
    summary->lbTiming =
        TextElement(names::kTapTiming, panel, kCentre, kCentre, {0, -430}, {1000, 80}, "", kSmallText);
    engine::Ref<engine::Node> strip = Element(names::kTapStrip, panel, kCentre, kCentre, {0, -575}, kTapStripSize);
    strip->AddComponent<engine::Image>(content.stripBackground);
    Element("CentreLine", *strip, kCentre, kCentre, {0, 0}, {kTapStripSize.x, 3})
        ->AddComponent<engine::Image>(content.stripLine);
    summary->tapStrip = strip->AddComponent<TapStrip>();
    summary->btnCalibrate = AddButton(names::kCalibrateButton, panel, kCentre, kCentre, {0, -765}, {860, 150},
                                      content.calibrateCaption, content.button, nullptr);
    summary->btnCalibrate->onClick.Join(summary.get(), &AttemptSummary::OnCalibrateClicked);
    summary->btnCalibrate->node().SetActive(false);
    summary->lbCalibration = Paragraph(names::kCalibrationOutcome, panel, kCentre, kCentre, {0, -785}, {1000, 250},
                                       "", kSmallText);
    summary->lbCalibration->node().SetActive(false);
    return summary;
  }

  void TopRow(engine::Node& canvas) {
    ui->lbLevelProgress = TextElement(names::kProgress, canvas, kTopLeft, kTopLeft, {kMargin, -kMargin},
                                      {400, kPauseSize.y}, "0%", kText, true);
    ui->lbLevelProgress->SetAlign(engine::TextAlign::Left);
    pauseButton = AddButton(names::kPauseButton, canvas, kTopRight, kTopRight, {-kMargin, -kMargin}, kPauseSize,
                            content.pauseCaption, content.button, &IngameUI::OnPauseClick);
    // A long song title takes a second, smaller line rather than leave the screen.
    ui->lbLevelName = Paragraph(names::kSongTitle, canvas, kTop, kTop, {0, -(2 * kMargin + kPauseSize.y)},
                                {1000, 90}, "", kSmallText);
  }

  void Countdown(engine::Node& canvas) {
    ui->lbScore = TextElement(names::kCountdown, canvas, kCentre, kCentre, {0, 480}, {420, 320}, "", kCountdownText,
                              true);
    ui->lbScore->node().SetActive(false);
    // Below the hint's box, so that the count-in's line and a hint shown with it do not overlap.
    ui->lbTutorial = Paragraph(names::kTutorial, canvas, kBottom, kBottom, {0, 140}, {1000, 220},
                               content.tutorialText, kSmallText);
    ui->lbTutorial->node().SetActive(false);
    ui->lbHint = Paragraph(names::kHint, canvas, kCentre, kCentre, {0, -480}, {1000, 220}, "", kText);
    ui->lbHint->node().SetActive(false);
  }

  void Panels(engine::Node& canvas) {
    ui->levelCompletedUI = EndPanel(names::kCompletedPanel, canvas, "lbLevelCompleted", content.completedTitle);
    engine::Node& completed = ui->levelCompletedUI->node();
    // Its buttons act once per showing.
    engine::Ref<LevelCompleteDialog> complete = completed.AddComponent<LevelCompleteDialog>();
    // The panels and the pause dialog are menus for arrows and a gamepad; the play screen's own
    // pause button is not, so that keys stay taps while the level runs.
    completed.AddComponent<engine::FocusGroup>();
    complete->ingameController = ui;
    AddButton(names::kNextLevelButton, completed, kCentre, kCentre, {0, 40}, kPanelButtonSize,
              content.nextLevelCaption, content.accentButton, nullptr)
        ->onClick.Join(complete.get(), &LevelCompleteDialog::OnNextLevelClicked);
    AddButton(names::kCompletedHomeButton, completed, kCentre, kCentre, {0, -180}, kPanelButtonSize,
              content.homeCaption, content.button, nullptr)
        ->onClick.Join(complete.get(), &LevelCompleteDialog::OnReturnHomeClicked);
    ui->completedSummary = Summary(completed);

    GameComplete(canvas);

    ui->retryLevelUI = EndPanel(names::kRetryPanel, canvas, "lbRetryLevel", content.retryTitle);
    engine::Node& retry = ui->retryLevelUI->node();
    // The retry panel is the retry dialog: its buttons close it first and act once it has faded out.
    engine::Ref<engine::UiAnimator> animator = retry.AddComponent<engine::UiAnimator>();
    animator->AddClip(engine::FadeClip(names::kRetryCloseClip, 1, 0, kRetryCloseSeconds));
    engine::Ref<ReplayDialog> replay = retry.AddComponent<ReplayDialog>();
    retry.AddComponent<engine::FocusGroup>();
    replay->anim = animator;
    replay->animClose = names::kRetryCloseClip;
    replay->ingameController = ui;
    AddButton(names::kRetryButton, retry, kCentre, kCentre, {0, 40}, kPanelButtonSize, content.retryCaption,
              content.accentButton, nullptr)
        ->onClick.Join(replay.get(), &ReplayDialog::OnRetryClicked);
    AddButton(names::kRetryHomeButton, retry, kCentre, kCentre, {0, -180}, kPanelButtonSize, content.homeCaption,
              content.button, nullptr)
        ->onClick.Join(replay.get(), &ReplayDialog::OnReturnHomeClicked);
    ui->retrySummary = Summary(retry);

    ui->cannotPlayUI = EndPanel(names::kCannotPlayPanel, canvas, "lbCannotPlay", "This level cannot be played");
    engine::Node& cannot = ui->cannotPlayUI->node();
    cannot.AddComponent<engine::FocusGroup>();
    ui->lbCannotPlayReason =
        Paragraph(names::kCannotPlayReason, cannot, kCentre, kCentre, {0, 120}, {960, 300}, "", kSmallText);
    AddButton(names::kCannotPlayHomeButton, cannot, kCentre, kCentre, {0, -180}, kPanelButtonSize,
              content.homeCaption, content.accentButton, &IngameUI::OnHomeClicked);
  }

  // The ending: the title, a closing line, the records in a window and the way home, all below
  // the top row (the progress, the pause button and the song title stay in view).
  void GameComplete(engine::Node& canvas) {
    ui->gameCompletedUI =
        EndPanel(names::kGameCompletePanel, canvas, "lbGameCompleted", content.gameCompleteTitle, 540);
    engine::Node& panel = ui->gameCompletedUI->node();
    engine::Ref<GameCompleteDialog> ending = panel.AddComponent<GameCompleteDialog>();
    ending->ingameController = ui;
    ui->gameComplete = ending;
    Paragraph(names::kClosingLine, panel, kCentre, kCentre, {0, 400}, {1000, 130}, content.closingLine, kSmallText);
    RecordRows(*ending, panel);
    ending->lbLevelsWon =
        TextElement(names::kLevelsWon, panel, kCentre, kCentre, {0, -450}, {1000, 80}, "", kText, true);
    ending->lbAccuracy = TextElement(names::kAccuracy, panel, kCentre, kCentre, {0, -530}, {1000, 80}, "", kSmallText);
    AddButton(names::kGameCompleteHomeButton, panel, kCentre, kCentre, {0, -720}, kPanelButtonSize,
              content.homeCaption, content.accentButton, nullptr)
        ->onClick.Join(ending.get(), &GameCompleteDialog::OnReturnHomeClicked);
  }

  // A row per level in the records window, down the left column and then the right one.
  void RecordRows(GameCompleteDialog& ending, engine::Node& panel) {
    engine::Ref<engine::Node> records = Element(names::kRecords, panel, kCentre, kCentre, {0, kRecordsY}, kRecordsSize);
    // The window's panel picture cut in nine, as the other windows are (the button picture when no panel is packaged).
    if (content.panelSprite)
      records->AddComponent<engine::Image>(content.panelSprite, content.window)->SetSliceBorder(kPanelSliceBorder);
    else
      records->AddComponent<engine::Image>(content.buttonSprite, content.window)->SetSliceBorder(kButtonSliceBorder);
    const int perColumn = (UserData::MAX_LEVEL + 1) / 2;
    const float top = static_cast<float>(perColumn) * kRecordRowSize.y / 2 - kRecordRowSize.y / 2;
    for (int level = 0; level < UserData::MAX_LEVEL; ++level) {
      const int column = level / perColumn;
      const int row = level % perColumn;
      const Vec2 position{column == 0 ? -kRecordColumnX : kRecordColumnX, top - static_cast<float>(row) * kRecordRowSize.y};
      const std::string rowName = names::kRecordRowPrefix + std::to_string(level);
      engine::Ref<engine::Node> rowNode = Element(rowName.c_str(), *records, kCentre, kCentre, position, kRecordRowSize);
      GameCompleteDialog::RecordRow parts;
      parts.level = TextElement(names::kRecordLevel, *rowNode, kCentre, kCentre, {0, 0}, kRecordRowSize,
                                GameCompleteDialog::LevelText(level), kSmallText);
      parts.level->SetAlign(engine::TextAlign::Left);
      parts.best = TextElement(names::kRecordBest, *rowNode, kCentre, kCentre, {0, 0}, kRecordRowSize, "", kSmallText);
      parts.best->SetAlign(engine::TextAlign::Right);
      ending.rows.push_back(parts);
    }
  }

  // The pause dialog, opened by the pause button and by Esc, above the end panels.
  void Pause(engine::Node& canvas) {
    MenuStyle style;
    style.textColor = content.text;
    style.button = content.button;
    style.accentButton = content.accentButton;
    style.backdrop = content.backdrop;
    style.buttonSprite = content.buttonSprite;
    style.panelSprite = content.panelSprite;
    MenuLayout layout(world, style);
    MenuLayout::DialogParts parts = layout.Dialog(names::kPauseDialog, canvas, {860, 1040});
    engine::Ref<PauseDialog> dialog = parts.root->AddComponent<PauseDialog>();
    parts.root->AddComponent<engine::FocusGroup>();
    dialog->anim = parts.animator;
    dialog->animOpen = MenuLayout::kDialogOpenClip;
    dialog->animClose = MenuLayout::kDialogCloseClip;
    dialog->ingameController = ui;
    engine::Node& window = *parts.window;
    // The window keeps a margin of at least 80 units around its contents, clear of its rim.
    layout.Text("lbPaused", window, MenuLayout::kCentre, {0, 370}, {700, 130}, content.pausedTitle, kTitleText, true);
    dialog->tglMusic = layout.AddSwitchRow(names::kPauseMusicSwitch, window, 200, "Music");
    dialog->tglSound = layout.AddSwitchRow(names::kPauseSoundSwitch, window, 40, "Sound");
    dialog->BindToggles();
    layout.AddButton(names::kContinueButton, window, {0, -150}, {560, 160}, content.continueCaption,
                     content.accentButton)
        ->onClick.Join(dialog.get(), &PauseDialog::OnCloseButtonClicked);
    layout.AddButton(names::kPauseHomeButton, window, {0, -340}, {560, 160}, content.homeCaption, content.button)
        ->onClick.Join(dialog.get(), &PauseDialog::OnHomeClicked);
    pauseButton->onClick.Join([dialog] {
      if (dialog) dialog->Open();
    });
    canvas.AddComponent<BackKey>()->onPressed.Join(dialog.get(), &PauseDialog::Toggle);
    canvas.AddComponent<FocusLoss>()->onChanged.Join(dialog.get(), &PauseDialog::OnFocusChanged);
  }
};

}  // namespace

engine::Ref<IngameUI> BuildIngameCanvas(engine::World& world, const IngameCanvasContent& content,
                                        engine::Node* parent) {
  engine::Ref<engine::Node> root = world.CreateNode(names::kCanvas, parent);
  root->SetActive(false);
  engine::Ref<engine::Canvas> canvas = root->AddComponent<engine::Canvas>();
  canvas->SetReferenceResolution(engine::Canvas::kDefaultReferenceResolution);
  // Portrait phones differ mostly in height: keep the reference width across the screen, so
  // the buttons keep their size and the anchored rows follow the top and bottom edges.
  canvas->SetMatchWidthOrHeight(0);
  canvas->SetSortOrder(content.sortOrder);

  Builder builder{world, content, root->AddComponent<IngameUI>(), nullptr};
  builder.TopRow(*root);
  builder.Countdown(*root);
  builder.Panels(*root);
  builder.Pause(*root);

  root->SetActive(true);
  return builder.ui;
}

}  // namespace pivot
