#pragma once

namespace sb {

/// Adds a component to the engine service S (S::Add), making the service on first use; call
/// from OnEnable, so that the service sees the component only while it is live.
template <class S, class C>
void JoinService(C& component) {
    component.GetEngine().template Service<S>().Add(component);
}

/// Takes a component out of the engine service S (S::Remove); call from OnDisable. Does nothing
/// when the service is gone or was never made (an engine shutting down disables everything).
template <class S, class C>
void LeaveService(C& component) {
    if (S* service = component.GetEngine().template FindService<S>()) service->Remove(component);
}

}  // namespace sb
