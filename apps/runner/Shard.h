#pragma once

#include <QString>

class Box;

// One machine's share of a crawl: shard `index` of `count`, counted from 1. A follow-box line
// belongs to the shard its host hashes to, so every page of a host is crawled by one machine
// and the shards together hold each line exactly once.
struct Shard {
    int index = 1;
    int count = 1;
};

// Parses "I/N" (1 <= I <= N). On bad text returns false with the message for the user.
bool parseShard(const QString &text, Shard &shard, QString &error);

// The host a follow-box line names, lower-cased, international names in their ASCII (xn--)
// form: the host the browser would visit for it. Empty when the line names none.
QString shardHost(const QString &line);

// The shard (1..count) of a follow-box line: CRC-32 of the UTF-8 bytes of shardHost(line),
// modulo count, plus one. A line without a host lands in shard 1.
int shardOfLine(const QString &line, int count);

// Removes from the box every line of another shard; returns how many lines stay.
int keepShard(Box &box, const Shard &shard);
