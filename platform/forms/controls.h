#pragma once
// The control kinds. Each wraps one Qt widget and keeps the classic contract: a value set by the
// program raises Change or Click exactly as a user's change does, and only when it really changes.
// The 3-D kinds (SSCommand, SSCheck, SSOption, SSFrame, SSPanel) are these same controls.

#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/command_button.h"
#include "platform/forms/control.h"
#include "platform/forms/control_bases.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/line.h"
#include "platform/forms/list_box.h"
#include "platform/forms/option_button.h"
#include "platform/forms/panel.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/shape.h"
#include "platform/forms/text_box.h"
