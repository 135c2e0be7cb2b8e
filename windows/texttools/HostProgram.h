#pragma once

// The program a text-tools window lives in. Gleanor shows the windows in English only, with
// empty titles, and its copy buttons copy a memo's whole text; Lexibox translates them, titles
// them and copies only the selection, as a text field's copy command does.
enum class HostProgram { Gleanor, Lexibox };
