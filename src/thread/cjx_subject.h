#ifndef QUILLMARK_THREAD_CJX_SUBJECT_H
#define QUILLMARK_THREAD_CJX_SUBJECT_H

#include <list>

class CjxSubject;

class CjxObserver {
public:
    virtual ~CjxObserver() = default;
    virtual void AcceptMessage(CjxSubject* subject, void* message) = 0;
};

// Synchronous notification between the pages of the main window; window thread only. Observers
// are not owned.
class CjxSubject {
public:
    virtual ~CjxSubject() = default;

    // An observer added twice is notified twice.
    void AddObserver(CjxObserver* observer);
    // Removes every entry of the observer.
    void RemoveObserver(CjxObserver* observer);
    // AcceptMessage(this, message) on each observer, in the order they were added.
    virtual void Notify(void* message);

private:
    std::list<CjxObserver*> observers_;
};

#endif
