#pragma once

class QWidget;

namespace corvane {

// Gives `widget` the secondary colour (`secondaryColor`) of its parent's text colour as its own
// text colour, now and whenever the parent takes another palette or the widget another parent: a
// colour set once would keep the text colour of the palette the widget was made under.
void followSecondaryText(QWidget& widget);
// The same for the widget's background (it fills it): its parent's text colour at `opacity`.
void followTextTint(QWidget& widget, double opacity);

} // namespace corvane
