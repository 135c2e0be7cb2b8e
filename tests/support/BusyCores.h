#pragma once

#include <QProcess>
#include <memory>
#include <vector>

// Processes of a test's or a benchmark's own that keep processor cores busy while they live, as
// other work on a shared machine would: each spins in a shell loop and is ended by its own id.
class BusyCores {
public:
    explicit BusyCores(int count);
    ~BusyCores();
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    // How many are running.
    int running() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_spinners;
};
