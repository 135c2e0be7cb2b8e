#pragma once

#include <QString>
#include <memory>

// A site as files in a folder, served as they stand on 127.0.0.1 from a thread, so a test or a
// benchmark can edit its pages between two crawls.
class SiteFolder {
public:
    explicit SiteFolder(const QString &dir);
    ~SiteFolder();

    // Writes a documentation-like site of n pages: /index.html and /p/N.html, page N linking to
    // its children 10N+1 .. 10N+10, its parent and the index, each with a script token in its
    // head, attributes in more than one order, a table and a preformatted block.
    static void generate(const QString &dir, int pages);
    // Copies a site with its symbolic links resolved (cp -rL); false when that failed.
    static bool copy(const QString &from, const QString &to);

    QString dir() const { return m_dir; }
    QString url(const QString &path) const;  // path relative to the folder
    long requests() const;

private:
    struct Server;
    std::unique_ptr<Server> m_server;
    QString m_dir;
};
