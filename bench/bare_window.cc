// The yardstick for the program's own figures (scripts/bench-app.sh): the
// least a gtkmm program does to show a window whose text changes once a
// second. Measured on the same X server right after the program, it tells how
// much of the program's memory and CPU share is the toolkit's on this machine.
#include <gtkmm.h>

#include <ctime>

int main(int argc, char** argv) {
  auto application = Gtk::Application::create(argc, argv, "app.vimovimo.BareWindow");
  Gtk::Window window;
  window.set_default_size(440, 720);
  window.set_title("Bare window");
  Gtk::Label clock("00:00:00");
  window.add(clock);
  clock.show();
  Glib::signal_timeout().connect_seconds(
      [&clock] {
        char text[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
        clock.set_text(text);
        return true;
      },
      1);
  return application->run(window);
}
