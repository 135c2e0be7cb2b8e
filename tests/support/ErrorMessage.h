#pragma once

#include "EngineError.h"

#include <QString>
#include <functional>

// The message of the EngineError a call throws; empty when it throws none.
inline QString errorMessageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EngineError &e) {
        return e.message();
    }
    return QString();
}
