#include "Icons.h"

#include <QString>

// The resources live in a static library, whose unreferenced initialisers the linker drops.
static void initIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

QIcon themedIcon(const char *themeName, const char *fallback)
{
    initIconResources();
    return QIcon::fromTheme(QLatin1String(themeName),
                            QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(fallback))));
}
