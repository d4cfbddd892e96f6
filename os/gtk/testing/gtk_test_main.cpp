// The main of the GTK tests: the process runs on a desktop of its own. Started with
// --query-file-type PATH it is instead the child that asks the desktop, afresh, what the
// file's type is and which program opens it.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "os/gtk/testing/private_desktop.h"

namespace {

int QueryFileType(const char* path) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(path, nullptr, 0, &uncertain);
  GAppInfo* application = type != nullptr ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
  std::printf("%s\n%s\n", type != nullptr ? type : "",
              application != nullptr ? g_app_info_get_id(application) : "");
  if (application != nullptr) g_object_unref(application);
  g_free(type);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--query-file-type") == 0) return QueryFileType(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) korvel::os::TheDesktop();
  return RUN_ALL_TESTS();
}
