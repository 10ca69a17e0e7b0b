#pragma once

#include <string>
#include <vector>

// The dial-up entries: the peer files of etc/ppp/peers under the root, sorted by name,
// without hidden files, backups and folders; none when the folder does not exist. Sets
// error (an errno value) and returns false when the folder exists but cannot be read.
bool ListPeers(std::vector<std::string> &peers, int &error);
