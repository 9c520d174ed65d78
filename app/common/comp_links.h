#pragma once
// Links out of the app: the store page of a package id, the store's search for the maker's apps,
// the maker's social page and the support mail. The addresses are settings of the theme
// configuration (Assets/<theme>/config.json):
//   "store_page_url"     the store's page address; a package id is appended to it
//   "info_rate_apk"      the package id the earlier info scene's rating page opens
//   "app_more_apps_url"  the store's search for the maker's apps (G().app_more_apps_url)
//   "support_mail"       the support mail address
//   "social_app_link"    the maker's page in the social network's app (an app link)
//   "social_page_url"    the maker's social web page
// Everything opens through the engine's opener (engine/native/url_opener.h), which refuses
// schemes it does not know: an app link whose scheme the device has no app for cannot be opened.
// Each call is quiet: false when the address is missing or could not be opened.
#include <string>

namespace common::comp_links {

constexpr const char* kMailSubject = "Hi!";

// A text setting of the theme configuration; "" when it is missing or not a text.
std::string setting(const std::string& key);

// The store page address followed by the package id ("" when either is missing).
std::string storePage(const std::string& packageId);

bool openUrl(const std::string& url);
// A new mail to the support address with the subject "Hi!" and an empty body.
bool mailSupport();
// The social page in its app, or the web page when the app link cannot be opened.
bool openSocialPage();

}  // namespace common::comp_links
