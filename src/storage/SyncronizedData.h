#pragma once
// Whether the last balance synchronisation with the backend failed (retried when it starts).
namespace Kovalto {

class SyncronizedData {
public:
    static bool IsFailedLastSyncronized();
    static void IsFailedLastSyncronized(bool value);
};

} // namespace Kovalto
