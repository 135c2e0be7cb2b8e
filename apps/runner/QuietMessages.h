#pragma once

// Qt and Chromium report their start-up on an offscreen platform at length (no graphics
// backend, the sandbox state, the runtime folder); for a program run from cron that is noise
// in every mail. This drops those few known messages and Qt's info messages, and passes every
// other message on. QT_LOGGING_RULES or GLEANOR_VERBOSE=1 keep everything.
void installQuietMessages();
