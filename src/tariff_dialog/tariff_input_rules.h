#pragma once

#include <QString>

// What the tariff dialog's fields accept while the user types.

// A decimal number with an optional sign and blanks around it ("12", " -3 ", "0.5", "10.",
// ".5"); the empty text is not one.
bool IsNumberText(const QString &text);
// The zone charge rule: a text ending in its only decimal point is accepted while a fraction
// is typed ("10.", "."); otherwise a text that is not a number is selected in full.
bool ZoneChargeNeedsSelection(const QString &text);
// The initial elapsed time editors take whole numbers from 0 to maximum only, blanks around
// allowed; signs and fractions are refused.
bool IsWholeNumberUpTo(const QString &text, int maximum);
// A stored amount as the boxes show it: plain decimal, "0.5" rather than ".5"; empty when 0
// or less.
QString AmountText(double value);
