#pragma once
// What the formula windows (kinds 14 and 15: the formulas of result and derived variables)
// answer and take as objects: their value and relation are those of their formula, the
// computed object (-3), and a value delivered to them is handed on to it.

namespace korvel {

// For the current object and request mode: data, the formula's value; relation, its
// relation; each after a computed-object dependency on the formula. FIXME: the name, the
// formula's printed form, comes with the formula printer.
void AnswerFormulaWindowRequest();
// The delivered value goes on to the current window object's formula, when it has one.
void DeliverValueToFormulaWindow();

}  // namespace korvel
