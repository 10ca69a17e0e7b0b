#pragma once

#include <QString>

// The desktop's calculator: the first of gnome-calculator, kcalc, mate-calc, galculator and
// xcalc found on the PATH, or empty when none is installed.
QString FindCalculator();
// Starts it detached, without a shell; false when none is installed or it could not start.
bool StartCalculator();
