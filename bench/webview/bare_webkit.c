/* The baseline of the benchmarks: the least a WebKitGTK program does to
 * show a page and hear from its first script. One window at (0, 0), one web
 * view with WebKit's default settings, one script message channel; the page
 * comes from a file as a data address, percent-encoded as the program
 * encodes its own pages.
 *
 *   bare_webkit [--size=WxH] [--no-compositing] PAGE.html
 *                           a window of W x H (800 x 600 unless given);
 *                           prints "first-call" when the page posts to
 *                           window.webkit.messageHandlers.first.
 *                           --no-compositing sets the hardware-acceleration
 *                           policy to "never", as Velune does without a GPU
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>
#include <string.h>

static void on_first_call(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                          gpointer data) {
  (void)manager;
  (void)result;
  (void)data;
  puts("first-call");
  fflush(stdout);
}

static char* data_address(const char* page, gsize length) {
  static const char prefix[] = "data:text/html;charset=utf-8,";
  static const char hex[] = "0123456789ABCDEF";
  GString* address = g_string_sized_new(sizeof prefix + length * 3);
  g_string_append(address, prefix);
  for (gsize i = 0; i < length; ++i) {
    const unsigned char byte = (unsigned char)page[i];
    if (g_ascii_isalnum(byte) || strchr("-._~", byte) != NULL) {
      g_string_append_c(address, (char)byte);
    } else {
      g_string_append_c(address, '%');
      g_string_append_c(address, hex[byte >> 4]);
      g_string_append_c(address, hex[byte & 15]);
    }
  }
  return g_string_free(address, FALSE);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int width = 800;
  int height = 600;
  int compositing = 1;
  const char* page_file = NULL;
  for (int i = 1; i < argc; ++i) {
    if (sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) continue;
    if (strcmp(argv[i], "--no-compositing") == 0) {
      compositing = 0;
      continue;
    }
    page_file = argv[i];
  }
  if (page_file == NULL || width <= 0 || height <= 0) {
    fputs("usage: bare_webkit [--size=WxH] [--no-compositing] PAGE.html\n", stderr);
    return 2;
  }
  char* page = NULL;
  gsize length = 0;
  if (!g_file_get_contents(page_file, &page, &length, NULL)) return 2;
  char* address = data_address(page, length);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(manager, "first");
  g_signal_connect(manager, "script-message-received::first", G_CALLBACK(on_first_call), NULL);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  if (!compositing) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_resize(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
  gtk_main();

  g_free(address);
  g_free(page);
  return 0;
}
