#pragma once
// Whether this program can start threads of its own. A page that is not cross-origin isolated
// (or a build without threads) cannot: there background work runs on the calling thread.

namespace platform {

bool ThreadsAvailable();

}  // namespace platform
