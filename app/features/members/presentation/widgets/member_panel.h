#pragma once

class QWidget;
class SelectedMemberController;

// The panel beside the member page for `memberPageIndex`: 0 details, 1 payments, 2 payment update,
// 3 check-in; null for any other index (no panel).
QWidget* buildMemberPanel(int index, SelectedMemberController& controller);
