#pragma once

// Registers the resources compiled into the library (a static library's resources are only
// linked in when something asks for them).
void pkgAboutInitResources();
