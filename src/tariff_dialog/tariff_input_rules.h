#pragma once

#include <QString>

// What the tariff dialog's fields accept while the user types.

// Full-width characters as typed with the Japanese input method on ("２０００", "１．５",
// the ideographic space) as the ASCII characters they stand for.
QString HalfWidthText(const QString &text);
// A decimal number with an optional plus and blanks around it ("12", " +3 ", "0.5", "10.",
// ".5", full-width too); the empty text is not one, nor is a negative one: no field of the
// dialog takes a value below 0.
bool IsNumberText(const QString &text);
// The number read from a field's text: its leading number, full-width digits included; 0 when
// it has none, and when it begins with a minus like any other text that is not a number.
double ReadFieldNumber(const QString &text);
// The zone charge rule: a text ending in its only decimal point is accepted while a fraction
// is typed ("10.", "."); otherwise a text that is not a number is selected in full.
bool ZoneChargeNeedsSelection(const QString &text);
// The initial elapsed time editors take whole numbers from 0 to maximum only, blanks around
// allowed; signs and fractions are refused.
bool IsWholeNumberUpTo(const QString &text, int maximum);
// A stored amount as the boxes show it: plain decimal, "0.5" rather than ".5"; empty when 0.
// A negative value (from a damaged or hand-edited file) is shown as it stands.
QString AmountText(double value);
