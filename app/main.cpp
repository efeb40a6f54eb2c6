// The desktop program: brings the application up, shows the main window, runs the
// message loop and ends with exit code 0 whatever happened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "about/about_form.h"
#include "app/application.h"
#include "arvelle/version.h"
#include "core/floating_point.h"
#include "main/fonts.h"
#include "main/main_window.h"
#include "splash/splash_screen.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The one command line the program answers, before anything needs a display, so that
  // packaging scripts and users can ask it on a text console.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", arvelle::kVersionText);
    return 0;
  }

  // Without a display Qt would abort with a message about its platform plugin.
  if (!HasDisplay()) {
    std::fprintf(stderr, "Arvelle needs a display; run it under Xvfb: xvfb-run -a %s\n", argv[0]);
    return 0;
  }

  // Before any number is computed: the precision and rounding the results depend on.
  arvelle::SetFloatingPointConfiguration();
  arvelle::Application application(argc, argv);
  try {
    // Every number text depends on the decimal separator, so it is settled first.
    arvelle::LoadFormatSettings();
    arvelle::InstallFonts();

    // The splash screen is a component of the main window: it shows itself once the
    // window's controls exist, before FormCreate, and closes itself after its time-out.
    arvelle::TForm1 Form1([](arvelle::TForm1& form) {
      auto* splash = new arvelle::TAdvSmoothSplashScreen(&form);
      splash->setObjectName(QStringLiteral("AdvSmoothSplashScreen1"));
      splash->AutoShow();
    });

    // Hidden until "About"; it lives as long as the program.
    arvelle::TAboutForm AboutForm(&Form1);
    Form1.SetAboutHandler([&AboutForm] { AboutForm.ShowModal(); });

    Form1.show();
    application.exec();
  } catch (...) {
    application.ShowException(std::current_exception());
  }
  return 0;
}
