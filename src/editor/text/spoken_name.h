// What a screen reader says for a control whose shown text begins with a pictograph: the words
// alone. Speech reads a pictograph aloud by its Unicode name ("wastebasket Verwijderen"), and
// the spaces that pad a tab's text are noise to it.
#pragma once

#include <QString>

namespace orbelin::ui {

// `label` without its leading pictographs (with their variation selectors, joiners and skin
// tones) and without white space at either end.
QString spoken_name(const QString& label);

} // namespace orbelin::ui
