// Progress reporters of the acoustic jobs: user messages go to the host's
// debug interface and to log channel 1.
#ifndef QOR_KWZRUVMUSHROOMPROGRESSREPORTER_H
#define QOR_KWZRUVMUSHROOMPROGRESSREPORTER_H

class KWZRuvMushroomProgressReporter {
public:
    virtual void ReportMessage(const char* text) = 0;

protected:
    ~KWZRuvMushroomProgressReporter() = default;
};

class KWZRuvMushroomTestReporter : public KWZRuvMushroomProgressReporter {
public:
    void ReportMessage(const char* text) override;
};

class KWZRuvVolProgressReporter {
public:
    virtual void ReportMessage(const char* text) = 0;
    virtual void Flush() = 0;

protected:
    ~KWZRuvVolProgressReporter() = default;
};

class KWZRuvVolumizeTestReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override;
    void Flush() override {}
};

// Hands the text to the host's debug interface (when there is one), then
// writes it to log channel 1.
void KWZRuvReportMessage(const char* text);

#endif
