#pragma once

// Enabling and showing several controls at once.

#include <initializer_list>

class QWidget;

void EnableControls(std::initializer_list<QWidget*> controls, bool enable);
void ShowControls(std::initializer_list<QWidget*> controls, bool visible);
