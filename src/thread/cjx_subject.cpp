#include "thread/cjx_subject.h"

void CjxSubject::AddObserver(CjxObserver* observer) { observers_.push_back(observer); }

void CjxSubject::RemoveObserver(CjxObserver* observer) { observers_.remove(observer); }

void CjxSubject::Notify(void* message) {
    for (CjxObserver* observer : observers_) observer->AcceptMessage(this, message);
}
