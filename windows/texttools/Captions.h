#pragma once

#include <cstddef>

class QString;
class QWidget;

// One language-dependent caption of a window: the control's objectName and its English text,
// marked for translation with QT_TRANSLATE_NOOP under the window's context.
struct Caption {
    const char *control;
    const char *text;
};

// Sets each caption on the control of that objectName under `window`: a button's or label's
// text, a group box's title, a tab page's tab text; a control without a caption of its own (a
// memo no label names, a list) gets it as its accessible name, which screen readers announce.
// With `translate` the text goes through the
// installed translators under `context`; without, the English text is used as it stands.
void ApplyCaptions(QWidget *window, const char *context, const Caption *captions, std::size_t count,
                   bool translate);

template <std::size_t N>
void ApplyCaptions(QWidget *window, const char *context, const Caption (&captions)[N], bool translate)
{
    ApplyCaptions(window, context, captions, N, translate);
}

// Sets the text a control shows, whatever kind it is, or its accessible name (see ApplyCaptions).
void SetCaption(QWidget *control, const QString &text);
