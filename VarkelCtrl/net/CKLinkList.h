// A first-in first-out list of records handed from a receiving thread to a
// consuming thread. The list operations do not lock: a user brackets each
// sequence (look at the head, read it, remove it) with Lock/Unlock, so the
// sequence is one step for the other threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

struct KLIST_NODE {
    uintptr_t value = 0;                  // user value; in the head node, the item count
    uint32_t size = 0;                    // bytes in data (0 when none)
    std::unique_ptr<uint8_t[]> data;      // the list's own copy of the item's data
    KLIST_NODE* prev = nullptr;           // null only in the head node
    std::unique_ptr<KLIST_NODE> next;     // null at the tail
};

class CKLinkList {
public:
    CKLinkList() = default;
    virtual ~CKLinkList();
    CKLinkList(const CKLinkList&) = delete;
    CKLinkList& operator=(const CKLinkList&) = delete;

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // Makes the head node. When that fails the list stays headless: it then
    // reports empty and refuses items. Always true.
    bool Create();
    // RemoveAll, then drops the head node. Always true.
    bool Destroy();

    uint16_t GetCount() const;
    KLIST_NODE* GetHead() const;
    // False without a head node, for null or for the head node itself;
    // otherwise writes each output that is given.
    bool GetData(const KLIST_NODE* node, uintptr_t* value, uint32_t* size, const uint8_t** data) const;
    // Appends an item; data (when given and size is not 0) is copied. Null
    // without a head node or when memory runs out.
    KLIST_NODE* AddTail(uintptr_t value, uint32_t size, const void* data);
    // Unlinks and frees the node and its copy; returns the node before it.
    // Null, and nothing changed, for null, the head node or an unlinked node.
    KLIST_NODE* Remove(KLIST_NODE* node);
    void RemoveAll();

    // Sequences written as scopes: CKLinkList::Locked guard(list);
    class Locked {
    public:
        explicit Locked(CKLinkList& list) : list_(list) { list_.Lock(); }
        ~Locked() { list_.Unlock(); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        CKLinkList& list_;
    };

private:
    std::unique_ptr<KLIST_NODE> head_;
    KLIST_NODE* tail_ = nullptr;   // the last node (the head node when empty)
    std::mutex lock_;
};
