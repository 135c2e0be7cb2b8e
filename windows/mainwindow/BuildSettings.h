#pragma once

// The maker's details and web addresses, fixed at build time (CMake cache variables).
#ifndef GLEANOR_MAKER_NAME
#define GLEANOR_MAKER_NAME "Tarn Software"
#endif
#ifndef GLEANOR_MAKER_EMAIL
#define GLEANOR_MAKER_EMAIL "support@example.com"
#endif
#ifndef GLEANOR_HOMEPAGE_URL
#define GLEANOR_HOMEPAGE_URL "https://www.example.com/"
#endif
#ifndef GLEANOR_MORVANE_URL
#define GLEANOR_MORVANE_URL "https://www.example.com/morvane/en/"
#endif
