#pragma once

// The program's pictures, glyphs and icons live in Qt's resource system under
// ":/pictures/", ":/glyphs/" and ":/icon/" (for example ":/pictures/splash.svg",
// ":/glyphs/house.svg", ":/icon/arvelle_16.svg").

namespace arvelle {

// Registers the resources. Linking the arvelle_resources target already registers them
// before main() starts; the main window calls this once more as it is built, so that the
// program does not depend on the linker keeping that registration. Registering twice does no
// harm. Call it from the GUI thread before the first picture is loaded.
void InitArvelleResources();

}  // namespace arvelle
