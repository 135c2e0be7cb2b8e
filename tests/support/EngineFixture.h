#pragma once

#include "Engine.h"
#include "FakeBrowser.h"
#include "InternedBox.h"

// The ten boxes and the address box an engine works on.
struct EngineBoxesFixture {
    // capacity applies to every visible box but the script box.
    explicit EngineBoxesFixture(qsizetype capacity = MemoryBox::kDefaultCapacity)
        : script(), follow(capacity), result(capacity), exclude(capacity), only(capacity),
          history(capacity), visited(0), deepLinks(), search(0), sourceView(capacity)
    {
    }

    EngineBoxes boxes()
    {
        return EngineBoxes{script, follow, result, exclude, only, history, visited, deepLinks, search, sourceView};
    }

    MemoryBox script, follow, result, exclude, only, history;
    IndexedBox visited;
    InternedBox deepLinks;
    MemoryBox search, sourceView;
    MemoryAddressBox address;
};

// The boxes, a fake browser and an engine over them.
struct EngineFixture : EngineBoxesFixture {
    explicit EngineFixture(qsizetype capacity = MemoryBox::kDefaultCapacity)
        : EngineBoxesFixture(capacity), engine(boxes(), address, browser)
    {
    }

    void setScript(const QStringList &lines) { script.setLines(lines); }
    // A page with links; its source lists them as anchors unless given.
    FakePage &page(const QString &url, const QStringList &links = {})
    {
        FakePage &p = browser.pages[url];
        p.links = links;
        if (!p.source) {
            QString src = QStringLiteral("<html><body>\n");
            for (const QString &l : links)
                src += QStringLiteral("<a href=\"%1\">x</a>\n").arg(l);
            src += QStringLiteral("</body></html>\n");
            p.source = src;
        }
        return p;
    }

    FakeBrowser browser;
    Engine engine;
};
