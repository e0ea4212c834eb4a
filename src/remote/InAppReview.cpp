/*
 * Requests a review flow from the store and, once that has succeeded, launches it with the result
 * it returned.
 */
#include "src/remote/InAppReview.h"

#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"

namespace Kovalto {

void InAppReview::RequestReview() {
    (void)Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(ReviewRoutine(), nullptr);
}

engine::Routine InAppReview::ReviewRoutine() {
    // A review manager of its own for each request.
    auto manager = platform::Services::Store();
    // Without a store the request ends here, and the caller is not told.
    if (!manager) co_return;
    auto flow = manager->RequestReviewFlow();
    co_await flow->task;
    if (flow->error != platform::StoreError::NoError) co_return;
    auto launch = manager->LaunchReviewFlow(flow->result);
    // The outcome of the launch is not read.
    co_await launch->task;
}

} // namespace Kovalto
