#pragma once

#include <QString>

// What the build was configured with. Empty texts mean "not set".
namespace BuildInfo {

// The application's version, as the project declares it.
QString version();
// The commit count of the checkout it was built from; empty outside a git checkout.
QString buildNumber();
// Where the update check reads its feed (https); empty when none is configured.
QString updateFeedUrl();
// The author's page that "关注作者" opens (https); empty when none is configured.
QString authorUrl();

} // namespace BuildInfo
