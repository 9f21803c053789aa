#pragma once

#include <utility>
#include <vector>

namespace vimo::db {

// Each row as its mapper's entity, in the rows' order: what every repository
// does with what its data source read.
template <class Mapper, class Row>
auto entitiesOf(const std::vector<Row>& rows) {
  std::vector<decltype(Mapper::toEntity(std::declval<const Row&>()))> entities;
  entities.reserve(rows.size());
  for (const auto& row : rows) entities.push_back(Mapper::toEntity(row));
  return entities;
}

}  // namespace vimo::db
