// The program's resources, by identifier: the main menu, the About box and the
// set-up dialog.
#pragma once

#include "platform/resource_types.h"

inline constexpr platform::CommandId ID_APP_EXIT = 40001;
inline constexpr platform::CommandId ID_APP_ABOUT = 40002;
inline constexpr platform::CommandId ID_EXPERIMENT_START = 40005;
inline constexpr platform::CommandId ID_EXPERIMENT_PILOT = 40006;

inline constexpr int IDC_SUBJECT_ID = 1001;
inline constexpr int IDC_RANDOM_SEED = 1004;
// Read-only, under the fields: the study that will run and where its files go.
inline constexpr int IDC_STUDY_FACTS = 1005;

const MenuResource& MainMenu();                 // menu 101
const DialogResource& AboutDialog();            // dialog 102
const DialogResource& SubjectDialogTemplate();  // dialog 104
