#pragma once

#include <QIcon>

// The desktop theme's icon of that standard name, else our own picture :/icons/<fallback>.png.
QIcon themedIcon(const char *themeName, const char *fallback);
