const dashboardData = [
    {
        "group": "Muziek",
        "categories": [
            {
                "name": "Zang",
                "subcategories": [
                    {
                        "name": "Coaches",
                        "channels": [
                            {
                                "name": "Eerste",
                                "desc": "",
                                "url": "https://www.youtube.com/@eerste"
                            }
                        ]
                    }
                ]
            }
        ]
    },
    {
        "group": "Beeld",
        "categories": []
    }
];
