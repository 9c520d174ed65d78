/*
 * Each link here starts from a text in the current theme's configuration, read anew on every call,
 * so a change of theme applies to the next link. A missing value becomes "", which storePage,
 * openUrl and mailSupport refuse before anything reaches the opener.
 */
#include "common/comp_links.h"

#include "engine/core/runtime.h"
#include "engine/native/url_opener.h"
#include "globals.h"

namespace common::comp_links {

std::string setting(const std::string& key) {
  const engine::Record* theme = requireData("Assets." + G().current_teheme + ".config");
  if (!theme || !theme->is_object()) return {};
  const auto it = theme->find(key);
  return it != theme->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string storePage(const std::string& packageId) {
  const std::string base = setting("store_page_url");
  if (base.empty() || packageId.empty()) return {};
  return base + packageId;
}

bool openUrl(const std::string& url) {
  auto* rt = engine::Runtime::current();
  if (!rt || url.empty()) return false;
  return rt->service<engine::UrlOpener>().openUrl(url);
}

bool mailSupport() {
  auto* rt = engine::Runtime::current();
  const std::string to = setting("support_mail");
  if (!rt || to.empty()) return false;
  return rt->service<engine::UrlOpener>().composeMail(to, kMailSubject, "");
}

bool openSocialPage() {
  // A theme without an app link gives openUrl an empty text, which fails, so the web page is tried
  // then too.
  if (openUrl(setting("social_app_link"))) return true;
  return openUrl(setting("social_page_url"));
}

}  // namespace common::comp_links
