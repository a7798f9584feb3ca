/*
 * A doubly linked list behind a sentinel node, head_, whose value field holds the node count. Each
 * next pointer owns the following node while prev and tail_ only point, so unlinking a node frees
 * it. Create must come before AddTail, which gives null without a sentinel.
 */
#include "CKLinkList.h"

#include <cstring>
#include <new>

CKLinkList::~CKLinkList()
{
    Destroy();
}

bool CKLinkList::Create()
{
    if (head_)
        return true;
    try {
        head_ = std::make_unique<KLIST_NODE>();
    } catch (const std::bad_alloc&) {
        head_.reset();
    }
    tail_ = head_.get();
    return true;
}

bool CKLinkList::Destroy()
{
    // Emptying the list first leaves the sentinel without successors, so its release cannot
    // recurse down a long chain.
    RemoveAll();
    head_.reset();
    tail_ = nullptr;
    return true;
}

uint16_t CKLinkList::GetCount() const
{
    // Only the low 16 bits are reported: 65537 nodes read as 1.
    return head_ ? static_cast<uint16_t>(head_->value & 0xFFFF) : 0;
}

KLIST_NODE* CKLinkList::GetHead() const
{
    return head_ ? head_->next.get() : nullptr;
}

bool CKLinkList::GetData(const KLIST_NODE* node, uintptr_t* value, uint32_t* size, const uint8_t** data) const
{
    if (!head_ || node == nullptr || node == head_.get())
        return false;
    if (value)
        *value = node->value;
    if (size)
        *size = node->size;
    // The pointer is lent, and is valid only until the node is removed.
    if (data)
        *data = node->data.get();
    return true;
}

KLIST_NODE* CKLinkList::AddTail(uintptr_t value, uint32_t size, const void* data)
{
    if (!head_)
        return nullptr;
    std::unique_ptr<KLIST_NODE> node;
    try {
        node = std::make_unique<KLIST_NODE>();
        if (data != nullptr && size != 0) {
            node->data = std::make_unique_for_overwrite<uint8_t[]>(size);
            std::memcpy(node->data.get(), data, size);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    node->value = value;
    // Without a copy the stored size is 0, whatever the caller passed. Everything that can fail is
    // done by now, so a failed add leaves the list untouched.
    node->size = node->data ? size : 0;
    KLIST_NODE* last = tail_;
    node->prev = last;
    last->next = std::move(node);
    tail_ = last->next.get();
    head_->value += 1;
    return tail_;
}

KLIST_NODE* CKLinkList::Remove(KLIST_NODE* node)
{
    if (!head_ || node == nullptr || node == head_.get() || node->prev == nullptr)
        return nullptr;
    KLIST_NODE* before = node->prev;
    // A node is unlinked only if its predecessor really owns it. The pointer must still refer to a
    // live node, as it is read to find out.
    if (before->next.get() != node)
        return nullptr;
    std::unique_ptr<KLIST_NODE> owned = std::move(before->next);
    // The successor is moved out before owned dies, or the rest of the list would be freed with
    // it. Removing the first node returns the sentinel, which GetData refuses.
    before->next = std::move(owned->next);
    if (before->next)
        before->next->prev = before;
    else
        tail_ = before;
    head_->value -= 1;
    return before;   // owned (and its data copy) freed here
}

void CKLinkList::RemoveAll()
{
    if (!head_)
        return;
    // Unlink one node at a time: letting the chain of owners unwind would
    // recurse once per node.
    while (head_->next) {
        std::unique_ptr<KLIST_NODE> first = std::move(head_->next);
        head_->next = std::move(first->next);
        head_->value -= 1;
    }
    tail_ = head_.get();
}
