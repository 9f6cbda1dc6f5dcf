#pragma once
// CalibrationDialogLayout: builds the calibration dialog under the home canvas, in the look of
// the other dialogs: the title, the device line, the instruction, the marker of the picture step,
// the status line, the step buttons (Try again, Next, -, +, Save) and Close.

#include "engine/core/World.h"
#include "game/ui/CalibrationDialog.h"
#include "game/ui/MenuLayout.h"

namespace pivot {

namespace calibration_dialog {
inline constexpr const char* kDialog = "CalibrationDialog";
inline constexpr const char* kRetryButton = "btnRetry";
inline constexpr const char* kNextButton = "btnNext";
inline constexpr const char* kMinusButton = "btnMinus";
inline constexpr const char* kPlusButton = "btnPlus";
inline constexpr const char* kSaveButton = "btnSave";
inline constexpr const char* kCloseButton = "btnCalibrationClose";
}  // namespace calibration_dialog

engine::Ref<CalibrationDialog> BuildCalibrationDialog(MenuLayout& layout, engine::Node& parent);

}  // namespace pivot
