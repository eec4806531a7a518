/*
 * Turns each recorded row of the core's table into one CSV or JSON line and sends it either
 * through an AppendFile or straight to a FILE. open picks the destination and writes any first
 * line. frameDecoded passes every frame on before looking at it. tick and finish only forward to
 * the file, so the standard-output form needs neither.
 */
#include "RowStream.h"

#include "CsvRow.h"
#include "JsonlRow.h"

namespace valdrin {

std::unique_ptr<RowStream> RowStream::open(const std::string& name, const std::string& source, FrameObserver* next,
                                           std::FILE* out, std::FILE* err, std::string& error, bool writeOnTick)
{
    // A name without a known ending falls back to JSON lines.
    const RowFormat format = rowFormatOf(name).value_or(RowFormat::Jsonl);
    // Standard output gets neither a header nor a start row; its lines begin with the first
    // recorded row.
    if (name == "-")
        return std::unique_ptr<RowStream>(new RowStream(format, nullptr, out, next));
    AppendFile::Options options;
    options.what = "lines";
    options.writeOnTick = writeOnTick;
    std::unique_ptr<AppendFile> file = AppendFile::open(name, options, err, error);
    if (!file)
        return nullptr;
    std::unique_ptr<RowStream> stream(new RowStream(format, std::move(file), nullptr, next));
    // A non-empty file is continued, so no second CSV header is written; in either format a start
    // row marks the new run instead. An empty JSON-lines file gets no first line.
    if (!stream->file_->wasEmpty())
        stream->write(stream->text(startRow(localTimeNow(), source)));
    else if (format == RowFormat::Csv)
        stream->write(csvHeader());
    return stream;
}

RowStream::RowStream(RowFormat format, std::unique_ptr<AppendFile> file, std::FILE* out, FrameObserver* next)
    : format_(format), file_(std::move(file)), out_(out), next_(next)
{
}

void RowStream::frameDecoded(const FcommCore& core, const FrameReport& report)
{
    // next hears of every frame, recorded or not, and before this row is written.
    if (next_)
        next_->frameDecoded(core, report);
    if (!report.recorded)
        return;
    ++rows_;
    const ReadingTable& table = core.table();
    StreamRow row;
    // The time is when the stream handles the row, not a time carried in the report.
    row.time = localTimeNow();
    row.no = table.no(report.row);
    row.mode = table.text(report.row, Field::DCAC);
    row.value = table.text(report.row, Field::Value);
    row.unit = table.text(report.row, Field::Unit);
    row.range = table.text(report.row, Field::Auto);
    // Empty when the value text is not digits around the core's locale decimal separator, which
    // makes "number" null in JSON lines.
    row.number = plainNumber(row.value, core.localeDecimal());
    write(text(row));
}

std::string RowStream::text(const StreamRow& row) const
{
    return format_ == RowFormat::Csv ? csvRow(row) : jsonlRow(row);
}

void RowStream::write(const std::string& line)
{
    if (file_) {
        file_->append(line, AppendFile::Clock::now());
    } else {
        // Standard output: each row whole and at once, for a reader at the other end.
        std::fwrite(line.data(), 1, line.size(), out_);
        // Flushing after every line lets a reader at the other end see each row as soon as it is
        // recorded.
        std::fflush(out_);
    }
}

void RowStream::gap(const std::string& source)
{
    write(text(gapRow(localTimeNow(), source)));
}

void RowStream::tick(AppendFile::Clock::time_point now)
{
    if (file_)
        file_->tick(now);
}

void RowStream::finish()
{
    if (file_)
        file_->finish();
}

} // namespace valdrin
